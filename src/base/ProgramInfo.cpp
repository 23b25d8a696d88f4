/*
 * Answers --help, -h and --version straight from the raw arguments, printing to standard output.
 */
#include "ProgramInfo.h"

#include <cstdio>
#include <cstring>

namespace programinfo {

const char* version()
{
    return RFPA_VERSION;
}

bool answerHelpOrVersion(int argc, char* argv[], const char* name, const QByteArray& help)
{
    // The first matching argument wins, so "--version --help" prints only the version.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fwrite(help.constData(), 1, size_t(help.size()), stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", name, version());
            return true;
        }
    }
    return false;
}

} // namespace programinfo
