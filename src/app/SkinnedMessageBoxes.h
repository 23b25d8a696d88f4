#pragma once

// Installs the modal confirmation and information boxes, captioned by the language flag.
void installSkinnedMessageBoxes();
