#pragma once
// The test images the benchmarks run on: JPEGs in a folder that a loopback HTTP server also
// serves, both named on the benchmark's command line.

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

struct TBenchImage {
    std::string Name; // the file name without ".jpg", e.g. "12mp"
    std::string Path;
    std::string Url;
};

struct TBenchSetup {
    std::vector<TBenchImage> Images; // smallest file first
};

// Takes --data=FOLDER (holding graphics/COLLECTION/*.jpg) and --url=ROOT (the server's root URL
// for that folder) out of argv, leaving the rest for the benchmark library. Exits with a message
// when either is missing or the collection holds no JPEG.
TBenchSetup TakeBenchSetup(int& argc, char** argv, const std::string& collection = "satellite");

// The image of that name; exits with a message when there is none.
const TBenchImage& FindImage(const TBenchSetup& setup, const std::string& name);

std::vector<std::uint8_t> ReadImage(const TBenchImage& image);

// TurboJPEG decoding JPEG bytes whole to RGB32 with its defaults: the floor that decoding and
// drawing are measured against.
class TRgbDecode {
public:
    TRgbDecode();
    ~TRgbDecode();
    TRgbDecode(const TRgbDecode&) = delete;
    TRgbDecode& operator=(const TRgbDecode&) = delete;

    // Decodes bytes into rgb, reusing its pixels when it already has the image's size, so that a
    // repeated decode touches no fresh memory. Returns TurboJPEG's message when it fails, else
    // empty (a warning, such as data that ends early, still gives the image).
    std::string Decode(const std::vector<std::uint8_t>& bytes, QImage& rgb);

private:
    void* FHandle;
};

// Prints the message and exits.
[[noreturn]] void Fail(const std::string& message);

// Runs the benchmarks registered so far with the remaining command-line flags; returns the exit
// code for main.
int RunRegisteredBenchmarks(int& argc, char** argv);
