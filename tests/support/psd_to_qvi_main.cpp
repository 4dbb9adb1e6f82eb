// psd_to_qvi <in.psd> <out.qvi>: a PSD file read and written in the native layered format by
// this edition's reader and writer, for the program tests that open a .qvi file.  Exit code 1
// when the file cannot be read or written.
#include "formats/psd_reader.h"
#include "formats/qvi_file.h"
#include "document/picture.h"
#include "foundation/stream.h"
#include "tests/support/app_pools.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <in.psd> <out.qvi>\n", argv[0]);
        return 2;
    }
    try {
        qvtest::AppFixture pools;
        std::unique_ptr<paint::Pic> picture;
        {
            c_read_stream in(argv[1]);
            picture.reset(paint::load_psd(&pools.tiles, &in));
        }
        c_write_stream out(argv[2]);
        paint::save_qvi(picture.get(), &out);
        out.close();
        return 0;
    } catch (const char* e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e);
    } catch (...) {
        std::fprintf(stderr, "%s: failed\n", argv[1]);
    }
    return 1;
}
