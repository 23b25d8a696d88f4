#pragma once

#include <QByteArray>

// The answers to --help and --version that every program of the installation gives.
namespace programinfo {
// "rfpa-console 0.2.0": the program's name and the installation's version.
const char* version();
// When the arguments name --help (or -h) or --version: prints the help text or "NAME VERSION" to
// standard output and returns true; the program then ends with exit status 0. Reads nothing else,
// and needs no application object, so it answers without a display.
bool answerHelpOrVersion(int argc, char* argv[], const char* name, const QByteArray& help);
} // namespace programinfo
