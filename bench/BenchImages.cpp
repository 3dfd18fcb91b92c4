#include "BenchImages.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

void Fail(const std::string& message) {
    std::fprintf(stderr, "benchmark: error: %s\n", message.c_str());
    std::exit(2);
}

namespace {

// Removes "--name=value" from argv and returns the value, or empty when absent.
std::string TakeFlag(int& argc, char** argv, std::string_view name) {
    const std::string prefix = "--" + std::string(name) + "=";
    std::string value;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.starts_with(prefix))
            value = arg.substr(prefix.size());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return value;
}

} // namespace

TBenchSetup TakeBenchSetup(int& argc, char** argv, const std::string& collection) {
    const std::string folder = TakeFlag(argc, argv, "data");
    std::string root = TakeFlag(argc, argv, "url");
    if (folder.empty() || root.empty())
        Fail("usage: " + std::string(argv[0]) + " --data=FOLDER --url=ROOT [benchmark flags]");
    if (!root.ends_with('/'))
        root += '/';

    const fs::path images = fs::path(folder) / "graphics" / collection;
    std::error_code error;
    std::vector<std::pair<std::uintmax_t, TBenchImage>> found;
    for (const auto& entry : fs::directory_iterator(images, error)) {
        if (entry.path().extension() != ".jpg")
            continue;
        const std::string name = entry.path().stem().string();
        found.push_back(
            {entry.file_size(),
             {name, entry.path().string(), root + "graphics/" + collection + "/" + name + ".jpg"}});
    }
    if (found.empty())
        Fail("no JPEG in " + images.string() + "; scripts/bench makes them");
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    TBenchSetup setup;
    for (auto& [size, image] : found)
        setup.Images.push_back(std::move(image));
    return setup;
}

const TBenchImage& FindImage(const TBenchSetup& setup, const std::string& name) {
    const auto it = std::find_if(setup.Images.begin(), setup.Images.end(),
                                 [&](const TBenchImage& image) { return image.Name == name; });
    if (it == setup.Images.end())
        Fail("no image " + name + ".jpg among the benchmark images");
    return *it;
}

std::vector<std::uint8_t> ReadImage(const TBenchImage& image) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(image.Path, error);
    std::vector<std::uint8_t> bytes(error ? 0 : size);
    std::ifstream file(image.Path, std::ios::binary);
    if (bytes.empty() ||
        !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        Fail("cannot read " + image.Path);
    return bytes;
}

TRgbDecode::TRgbDecode() : FHandle(tjInitDecompress()) {
    if (!FHandle)
        Fail(tjGetErrorStr2(nullptr));
}

TRgbDecode::~TRgbDecode() {
    tjDestroy(FHandle);
}

std::string TRgbDecode::Decode(const std::vector<std::uint8_t>& bytes, QImage& rgb) {
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(FHandle, bytes.data(), bytes.size(), &width, &height, &subsampling,
                            &colorspace) != 0)
        return tjGetErrorStr2(FHandle);
    if (rgb.size() != QSize(width, height) || rgb.format() != QImage::Format_RGB32)
        rgb = QImage(width, height, QImage::Format_RGB32);
    if (tjDecompress2(FHandle, bytes.data(), bytes.size(), rgb.bits(), width,
                      static_cast<int>(rgb.bytesPerLine()), height, TJPF_BGRX, 0) != 0 &&
        tjGetErrorCode(FHandle) != TJERR_WARNING)
        return tjGetErrorStr2(FHandle);
    return {};
}

int RunRegisteredBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
