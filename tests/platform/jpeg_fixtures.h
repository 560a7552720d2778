#pragma once

// Progressive JPEGs made with libjpeg itself, and the scan bomb: the same file with its last scan repeated
// thousands of times (libjpeg only warns about a repeated refinement, so every copy costs a pass).

#include <cstdio>
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace samples {

// A width x height picture, a grey ramp (with a red block in its top left quarter), as a progressive JPEG whose
// last scan is the red-difference chroma's AC band: nearly empty on grey, so a copy of it costs a few bytes
// of file and a pass over the whole picture to decode.
inline std::string ProgressiveJpeg(int width, int height, int quality = 90, bool redBlock = true) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    // DC of all three, Y's AC in two steps, the DC refinement, then each chroma's AC.
    static const jpeg_scan_info script[] = {
        {3, {0, 1, 2, 0}, 0, 0, 0, 1}, {1, {0, 0, 0, 0}, 1, 63, 0, 1}, {1, {0, 0, 0, 0}, 1, 63, 1, 0},
        {3, {0, 1, 2, 0}, 0, 0, 1, 0}, {1, {1, 0, 0, 0}, 1, 63, 0, 0}, {1, {2, 0, 0, 0}, 1, 63, 0, 0}};
    c.scan_info = script;
    c.num_scans = 6;
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    while (c.next_scanline < c.image_height) {
        const int y = static_cast<int>(c.next_scanline);
        for (int x = 0; x < width; ++x) {
            const bool block = redBlock && x < width / 2 && y < height / 2;
            const auto grey = static_cast<std::uint8_t>(64 + (x + y) * 128 / (width + height));
            auto* px = &row[static_cast<std::size_t>(x) * 3];
            px[0] = block ? 220 : grey;
            px[1] = block ? 30 : grey;
            px[2] = block ? 40 : grey;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

// How many scans a JPEG holds: its start-of-scan markers (entropy-coded data never holds FF DA).
inline int ScanCount(const std::string& jpeg) {
    int n = 0;
    for (auto at = jpeg.find("\xff\xda"); at != std::string::npos; at = jpeg.find("\xff\xda", at + 2)) ++n;
    return n;
}

// `jpeg` with its last scan repeated until it holds `scans` scans.
inline std::string ScanBomb(const std::string& jpeg, int scans) {
    const auto last = jpeg.rfind("\xff\xda");
    const std::string scan = jpeg.substr(last, jpeg.size() - 2 - last);
    std::string bomb = jpeg.substr(0, jpeg.size() - 2);
    for (int n = ScanCount(jpeg); n < scans; ++n) bomb += scan;
    return bomb + "\xff\xd9";
}

}  // namespace samples
