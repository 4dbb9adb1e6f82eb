// Helpers of the PSD tests: files of the shared corpus, files made in memory, and reading a
// file through the byte-level reader to its end.
#pragma once

#include "formats/psd_file_reader.h"
#include "formats/psd_file_writer.h"
#include "foundation/stream.h"
#include "tests/support/test_support.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace psdtest {

inline std::string corpus_dir()
{
    return qvtest::testdata_dir() + "/psd";
}

// Test programs of both editions read the corpus at the same time: the files are opened for
// shared reading (the program itself reads without sharing).
inline c_read_stream* open_shared(const std::string& path)
{
    return new c_read_stream(new t_file_stream(path, 0x20));
}

inline std::vector<unsigned char> load_bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void save_bytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One row of MANIFEST.tsv.
struct manifest_entry {
    std::string file;
    std::map<std::string, std::string> fields;
    const std::string& operator[](const std::string& k) const { return fields.at(k); }
};

inline std::vector<manifest_entry> load_manifest()
{
    std::ifstream f(corpus_dir() + "/MANIFEST.tsv");
    std::string line;
    std::vector<std::string> header;
    std::vector<manifest_entry> out;
    auto split = [](const std::string& s) {
        std::vector<std::string> parts;
        std::string cur;
        for (char c : s) {
            if (c == '\t') {
                parts.push_back(cur);
                cur.clear();
            } else if (c != '\r') {
                cur += c;
            }
        }
        parts.push_back(cur);
        return parts;
    };
    while (std::getline(f, line)) {
        if (line.empty())
            continue;
        auto parts = split(line);
        if (header.empty()) {
            header = parts;
            continue;
        }
        manifest_entry e;
        for (std::size_t i = 0; i < header.size() && i < parts.size(); ++i)
            e.fields[header[i]] = parts[i];
        e.file = e.fields["file"];
        out.push_back(e);
    }
    return out;
}

// The byte-level reader walked over a whole file; keeps the decoded planes of every layer.
class full_reader : public paint::PsdFileReader {
public:
    using PsdFileReader::PsdFileReader;
    std::vector<std::vector<paint::psd_plane>> layer_planes;
    std::vector<paint::psd_plane> merged;

    void read_all()
    {
        read_header();
        read_color_mode_data();
        read_image_resources();
        read_layer_and_mask_section();
        read_image_data();
    }

protected:
    void channels_to_tiles(int, paint::psd_layer_record& record) override
    {
        layer_planes.emplace_back();
        for (auto& c : record.channels)
            layer_planes.back().push_back(c.plane);
    }
    void on_merged_channel(int, paint::psd_plane& plane) override { merged.push_back(plane); }
};

// Reads the file through the byte-level reader: "ok" or the text of the failure, and the
// reader with what it read.
struct read_outcome {
    std::string result;
    std::unique_ptr<c_read_stream> in;
    std::unique_ptr<full_reader> reader;
};

inline read_outcome read_file(const std::string& path)
{
    read_outcome o;
    try {
        o.in.reset(open_shared(path));
        o.reader = std::make_unique<full_reader>(o.in.get());
        o.reader->read_all();
        o.result = "ok";
    } catch (const char* e) {
        o.result = e;
    } catch (...) {
        o.result = "other exception";
    }
    return o;
}

inline std::string read_result(const std::string& path)
{
    return read_file(path).result;
}

} // namespace psdtest
