// psd_dump <file>: the PSD reader's view of a file's structure, one line per item (header,
// resources, layer records with key, opacity, flags and name), for the program tests that read
// back what a program saved.  Exit code 1 when the file cannot be read.
#include "formats/psd_dump.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.psd>\n", argv[0]);
        return 2;
    }
    try {
        std::fputs(paint::dump_psd_structure(argv[1]).c_str(), stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: not a readable PSD file\n", argv[1]);
    }
    return 1;
}
