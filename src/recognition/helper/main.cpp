// pactora-ocr: recognises the text of one page image and prints one JSON line.
//
//   pactora-ocr --page N --language L --dpi D IMAGE
//
// Success: {"page":N,"text":"...","confidence":C} on stdout, exit 0 (C is Tesseract's mean word
// confidence, 0 to 100). Failure: {"page":N,"error":"CODE"} on stdout and a non-zero exit, CODE
// one of "arguments", "language" (the language data cannot be loaded) or "image" (the file is not
// an image Leptonica reads). The texts the user sees are made by the application from the code.
//
// A process of its own per page, so that a fault deep in Tesseract or Leptonica ends one page,
// never the application. The application starts it with OMP_THREAD_LIMIT=1: Debian's
// libtesseract is built with OpenMP and otherwise starts four threads per process, which on a
// machine running two of these at once is several times slower than one thread each.

#include <tesseract/baseapi.h>

#include <leptonica/allheaders.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Tesseract's language data as Debian's tesseract-ocr-* packages install it. Never downloaded.
constexpr const char *kTessdataDir = PACTORA_TESSDATA_DIR;

void appendJsonString(std::string &out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c; // UTF-8 bytes pass through as they are
            }
        }
    }
    out += '"';
}

int report(int page, const char *error, int exitCode)
{
    std::printf("{\"page\":%d,\"error\":\"%s\"}\n", page, error);
    std::fflush(stdout);
    return exitCode;
}

struct PixDeleter {
    void operator()(Pix *pix) const { pixDestroy(&pix); }
};

// An 8-bit greyscale image read from a binary PGM ("P5", the form the application writes).
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// The next header number of a PGM, after white space and comments; -1 if there is none.
long pgmNumber(std::FILE *file)
{
    int c = std::fgetc(file);
    while (c == '#' || std::isspace(c)) {
        if (c == '#')
            while (c != '\n' && c != EOF)
                c = std::fgetc(file);
        c = std::fgetc(file);
    }
    long value = 0;
    int digits = 0;
    for (; c != EOF && std::isdigit(c) && digits < 9; c = std::fgetc(file), ++digits)
        value = value * 10 + (c - '0');
    // The one white-space character that ends the number (the last one ends the header).
    return digits > 0 && c != EOF && std::isspace(c) ? value : -1;
}

// Reads the whole PGM in one go: Leptonica reads PGM one pixel per fread(), a third of a second
// for an A4 page at 300 dpi. Anything but an 8-bit binary PGM of the size its header declares
// gives nothing.
std::optional<GreyImage> readPgm(const char *path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path, "rb"), std::fclose);
    if (!file || std::fgetc(file.get()) != 'P' || std::fgetc(file.get()) != '5')
        return std::nullopt;
    GreyImage image;
    const long width = pgmNumber(file.get());
    const long height = pgmNumber(file.get());
    const long maxValue = pgmNumber(file.get());
    // At most 100 megapixels: far above any page the application renders.
    if (width <= 0 || height <= 0 || maxValue != 255 || width * height > 100'000'000)
        return std::nullopt;
    image.width = int(width);
    image.height = int(height);
    image.pixels.resize(std::size_t(width) * std::size_t(height));
    if (std::fread(image.pixels.data(), 1, image.pixels.size(), file.get()) != image.pixels.size())
        return std::nullopt;
    return image;
}

bool parseInt(const char *text, int &value)
{
    char *end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed > 100000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int page = 0;
    int dpi = 300;
    std::string language;
    const char *imagePath = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--page" && hasValue) {
            if (!parseInt(argv[++i], page))
                return report(0, "arguments", 2);
        } else if (argument == "--dpi" && hasValue) {
            if (!parseInt(argv[++i], dpi) || dpi == 0)
                return report(page, "arguments", 2);
        } else if (argument == "--language" && hasValue) {
            language = argv[++i];
        } else if (!imagePath && !argument.starts_with("--")) {
            imagePath = argv[i];
        } else {
            return report(page, "arguments", 2);
        }
    }
    if (!imagePath || language.empty())
        return report(page, "arguments", 2);

    // A PGM is read here; any other image (or a PGM this reader refuses) goes to Leptonica,
    // which prints its complaints to stderr: the exit code and the JSON line are what the
    // application reads.
    const std::optional<GreyImage> grey = readPgm(imagePath);
    std::unique_ptr<Pix, PixDeleter> image;
    if (!grey) {
        image.reset(pixRead(imagePath));
        if (!image)
            return report(page, "image", 3);
    }

    tesseract::TessBaseAPI api;
    if (api.Init(kTessdataDir, language.c_str(), tesseract::OEM_DEFAULT) != 0)
        return report(page, "language", 4);
    // A whole page: find its blocks (columns, headings, a stamp) as the tesseract command does.
    // The library's own default treats the page as one block of text, which reads stray marks
    // between lines as characters.
    api.SetPageSegMode(tesseract::PSM_AUTO);
    if (grey)
        api.SetImage(grey->pixels.data(), grey->width, grey->height, 1, grey->width);
    else
        api.SetImage(image.get());
    api.SetSourceResolution(dpi);

    const std::unique_ptr<char[]> text(api.GetUTF8Text());
    if (!text)
        return report(page, "image", 3);
    const int confidence = api.MeanTextConf();

    std::string line = "{\"page\":" + std::to_string(page) + ",\"text\":";
    appendJsonString(line, text.get());
    line += ",\"confidence\":" + std::to_string(confidence) + "}\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    api.End();
    return 0;
}
