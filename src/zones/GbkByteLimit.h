#pragma once

class QLineEdit;

// Keeps the edit's text within maxBytes once encoded in GBK (8 bytes: 8 Latin or 4 Chinese characters),
// the size of the transmitter's and the settings file's fields. Typing past the limit is refused and a
// pasted text is cut at the limit; a longer text put in by the program stays until the operator shortens it.
void limitGbkBytes(QLineEdit* edit, int maxBytes);
