/*
 * Exercises decoding and encoding of pictures: PNG and JPEG from bytes or files, and SVG through
 * its own entry points. Good input is checked by pixels and size, either straight from the codec
 * or through a Texture loaded from the same data. Bad input must come back as a failed result with
 * an error logged under the picture's name. Temporary files go to the fixture's data directory,
 * and SDL_image writes the JPEGs so that the decoder is tested against files it did not produce
 * itself.
 */
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/render/ImageCodec.h"
#include "platform/engine/render/Texture.h"
#include "tests/platform/engine/render/RenderTestUtil.h"

namespace {

using namespace engine;
using namespace rendertest;

class ImageCodecTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        // The override hides the base set-up, so it has to be called explicitly, and it runs
        // before SDL is started.
        WorldFixture::SetUp();
        StartSdl();
    }
    // A picture with every channel varying, alpha included.
    static Image Pattern(int w = 37, int h = 23) {
        // At the default 37 x 23 no channel wraps: red ends at 252, green at 242 and alpha falls
        // to 147. Larger sizes wrap modulo 256, which is harmless because the tests need varied
        // pixels and not particular values.
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.Set(x, y, {uint8_t(x * 7), uint8_t(y * 11), uint8_t(x ^ y), uint8_t(255 - x * 3)});
        return image;
    }
    static std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
    static std::vector<uint8_t> ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // JPEG bytes of a small picture, written by SDL_image.
    std::vector<uint8_t> SmallJpeg() {
        Image image(16, 16, Rgba8{10, 200, 90, 255});
        // The surface borrows the image's pixels instead of copying them, so the image must
        // outlive it. Freeing the surface leaves those pixels alone.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(image.Data(), 16, 16, 32, image.Pitch(),
                                                            SDL_PIXELFORMAT_RGBA32);
        const std::string path = DataDir() + "/small.jpg";
        EXPECT_EQ(IMG_SaveJPG(s, path.c_str(), 90), 0);
        SDL_FreeSurface(s);
        return ReadAll(path);
    }
};

TEST_F(ImageCodecTest, PngRoundTripKeepsEveryPixel) {
    const Image original = Pattern();
    const PngResult png = ImageCodec::EncodePng(original);
    ASSERT_TRUE(png.Ok()) << png.error;
    // Stops the test before bytes[1] is read from a result that is too short. A PNG signature has
    // 'P' as its second byte.
    ASSERT_GT(png.bytes.size(), 8u);
    EXPECT_EQ(png.bytes[1], 'P');
    const ImageResult back = ImageCodec::Decode(png.bytes, "pattern.png");
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(back.image, original);

    // The same through a file and a texture.
    const std::string path = DataDir() + "/pattern.png";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadFile opens the same path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.bytes.data()), png.bytes.size());
    const TextureResult t = Texture::LoadFile(path);
    ASSERT_TRUE(t.Ok()) << t.error;
    EXPECT_EQ(t.texture.Width(), 37);
    EXPECT_EQ(t.texture.Height(), 23);
    EXPECT_EQ(t.texture.Pixels(), original);
    EXPECT_EQ(t.texture.Name(), path);
}

TEST_F(ImageCodecTest, JpegDecodesCloseToTheOriginal) {
    Image original(32, 16, Rgba8{200, 40, 90, 255});
    // The colour edge at x = 16 lies on a JPEG block boundary, and the pixels tested at x = 4 and
    // 28 are far from it. Lossy coding therefore shifts them only slightly, within the tolerance
    // of 12 per channel.
    original.FillRect(16, 0, 16, 16, Rgba8{20, 220, 30, 255});
    // SDL_image writes the JPEG the test reads.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(original.Data(), 32, 16, 32, original.Pitch(),
                                                        SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    const std::string path = DataDir() + "/two.jpg";
    ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    const ImageResult r = ImageCodec::DecodeFile(path);
    ASSERT_TRUE(r.Ok()) << r.error;
    ASSERT_EQ(r.image.Width(), 32);
    EXPECT_TRUE(Near(r.image.At(4, 8), Rgba8{200, 40, 90, 255}, 12)) << Show(r.image.At(4, 8));
    EXPECT_TRUE(Near(r.image.At(28, 8), Rgba8{20, 220, 30, 255}, 12)) << Show(r.image.At(28, 8));
}

TEST_F(ImageCodecTest, SvgIconsRasteriseAtTheirOwnOrAGivenSize) {
    const auto svg = Bytes(
        "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10' viewBox='0 0 20 10'>"
        "<rect width='10' height='10' fill='#ff0000'/><circle cx='15' cy='5' r='4' fill='#0000ff'/></svg>");
    const std::string path = DataDir() + "/icon.svg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(svg.data()), svg.size());
    const ImageResult own = ImageCodec::DecodeFile(path);
    ASSERT_TRUE(own.Ok()) << own.error;
    EXPECT_EQ(own.image.Width(), 20);
    EXPECT_EQ(own.image.Height(), 10);
    EXPECT_PIXEL(own.image, 5, 5, RED);

    // Four times the declared size, so picture points scale by 4: (20, 20) is (5, 5) inside the
    // red square, and (60, 20) is the circle's centre at (15, 5). Pixel (78, 2) maps to about
    // (19.5, 0.5), some 6.4 units from that centre and outside its radius of 4.
    const TextureResult big = Texture::LoadSvg(svg, "icon", 80, 40);
    ASSERT_TRUE(big.Ok()) << big.error;
    EXPECT_EQ(big.texture.Width(), 80);
    EXPECT_EQ(big.texture.Height(), 40);
    EXPECT_PIXEL(big.texture.Pixels(), 20, 20, RED);
    EXPECT_PIXEL(big.texture.Pixels(), 60, 20, BLUE);
    EXPECT_EQ(big.texture.Pixels().At(78, 2).a, 0);  // outside the circle: transparent

    // Bytes from outside are never read as SVG.
    EXPECT_FALSE(ImageCodec::Decode(svg, "downloaded.svg").Ok());
    // LoadSvg accepted these same bytes above, so it is the entry point that decides, not the
    // content or the .svg name.
    EXPECT_FALSE(Texture::LoadBytes(svg, "downloaded.svg").Ok());

    // A viewBox alone gives the size.
    const ImageResult boxed =
        ImageCodec::DecodeSvg(Bytes("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0,0,12,6\"><rect "
                                    "width=\"12\" height=\"6\"/></svg>"),
                              "boxed.svg", 0, 0);
    // The two zeros passed as size ask for the document's own, here taken from a viewBox separated
    // by commas.
    ASSERT_TRUE(boxed.Ok()) << boxed.error;
    EXPECT_EQ(boxed.image.Width(), 12);
    EXPECT_EQ(boxed.image.Height(), 6);
}

TEST_F(ImageCodecTest, DamagedPicturesGiveAnErrorAndALogLineNeverACrash) {
    const PngResult good = ImageCodec::EncodePng(Pattern(64, 64));
    ASSERT_TRUE(good.Ok());
    std::vector<uint8_t> truncated(good.bytes.begin(), good.bytes.begin() + good.bytes.size() / 2);
    std::vector<uint8_t> corrupt = good.bytes;
    // Starting at byte 40 leaves the signature and the IHDR chunk, the first 33 bytes, intact. The
    // size in the header is still valid, so the failure has to come from the data after it.
    for (size_t i = 40; i < corrupt.size(); i += 7) corrupt[i] ^= 0x5a;
    std::vector<uint8_t> huge = good.bytes;  // header claims 100000 x 100000
    // PNG stores width at bytes 16 to 19 and height at 20 to 23, high byte first: 0x000186A0 is
    // 100000.
    huge[16] = 0, huge[17] = 1, huge[18] = 0x86, huge[19] = 0xa0;
    huge[20] = 0, huge[21] = 1, huge[22] = 0x86, huge[23] = 0xa0;
    // Cut inside a chunk: SDL_image's reader would loop on stale bytes (it ignores short reads).
    std::vector<uint8_t> cutInChunk = {
        0x89, 'P', 'N',  'G', '\r', '\n', 0x1a, '\n', 0, 0,    0,    13, 'I',  'H',  'D',  'R',  0,
        0,    0,   8,    0,   0,    0,    8,    1,    3, 0,    0,    0,  0xfe, 0xc1, 0x2c, 0xc8, 0,
        0,    0,   0x20, 'c', 'H',  'R',  'M',  0,    0, 0x7a, 0x26, 0,  0,    0x80, 0x84};
    std::vector<uint8_t> hugeJpeg = SmallJpeg();  // frame header patched to 60000 x 60000
    // Looks for the baseline (C0) or progressive (C2) frame header, starting after the two-byte
    // start marker. Behind the marker come two length bytes and one precision byte, then height at
    // i + 5 and width at i + 7, each two bytes: 0xEA60 is 60000. The loop bound keeps i + 8 inside
    // the vector.
    for (size_t i = 2; i + 9 < hugeJpeg.size(); ++i) {
        if (hugeJpeg[i] == 0xFF && (hugeJpeg[i + 1] == 0xC0 || hugeJpeg[i + 1] == 0xC2)) {
            hugeJpeg[i + 5] = 0xEA, hugeJpeg[i + 6] = 0x60, hugeJpeg[i + 7] = 0xEA, hugeJpeg[i + 8] = 0x60;
            break;
        }
    }
    // Junk and a stuffed FF 00 before the frame header: libjpeg skips them, and so must the size check.
    std::vector<uint8_t> hugeBehindJunk = hugeJpeg;
    const uint8_t junk[] = {0xFF, 0xFF, 0x00, 0x00, 0xD4, 0x00, 0x01};
    // Offset 2 puts the junk right after the start-of-image marker, so the data still opens like a
    // JPEG.
    hugeBehindJunk.insert(hugeBehindJunk.begin() + 2, std::begin(junk), std::end(junk));
    // A GIF whose frame claims 65532 x 63931 pixels: other formats are not read at all.
    const std::vector<uint8_t> gif = {'G',  'I',  'F',  '8',  '9',  'a',  4,    0, 4, 0, 0xF0, 0,    0,
                                      0,    0x7F, 0xFF, 0xFF, 0xF8, 0,    ',',  0, 0, 0, 0,    0xFC, 0xFF,
                                      0xBB, 0xF9, 0,    2,    4,    0x84, 0x8F, 9, 5, 0, ';'};
    std::vector<uint8_t> noise(3000);
    // Computed rather than random, so the bytes are the same on every run. The first is 0, which
    // matches neither a PNG nor a JPEG signature.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 2654435761u >> 13);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The names do more than label failures: each is searched for in the log, and the prefix
    // "huge" switches on the extra check of the error text below.
    const Case cases[] = {
        {"empty", {}},
        {"noise", noise},
        {"truncated png", truncated},
        {"corrupt png", corrupt},
        {"huge png", huge},
        {"huge jpeg", hugeJpeg},
        {"gif", gif},
        {"png signature only", std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + 8)},
        {"an svg", Bytes("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>")}};
    for (const Case& c : cases) {
        // Cleared for each case, so a line logged for an earlier picture can't satisfy the check.
        LogLines().Clear();
        const ImageResult r = ImageCodec::Decode(c.bytes, c.name);
        const TextureResult t = Texture::LoadBytes(c.bytes, c.name);
        EXPECT_FALSE(r.Ok()) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
        EXPECT_FALSE(t.Ok()) << c.name;
        EXPECT_FALSE(t.texture.Valid()) << c.name;
        EXPECT_TRUE(LogLines().Contains(std::string("Can't read image '") + c.name, LogLevel::Error))
            << c.name;
        // Oversized pictures are refused from their headers, before a decoder allocates for them.
        if (std::string(c.name).starts_with("huge")) {
            // Tells a refusal for size from a failure while decoding: the error must mention the
            // limit.
            EXPECT_NE(r.error.find("limit"), std::string::npos) << r.error;
        }
    }
    EXPECT_TRUE(ImageCodec::Decode(SmallJpeg(), "small jpeg").Ok());  // the unpatched picture reads
    EXPECT_EQ(ImageCodec::PeekSize(SmallJpeg()), (std::pair{16, 16}));
    // PeekSize reports what the header claims, even for a size that Decode refuses. It gives no
    // value when it finds no picture header, as with the noise.
    EXPECT_EQ(ImageCodec::PeekSize(hugeJpeg), (std::pair{60000, 60000}));
    EXPECT_EQ(ImageCodec::PeekSize(hugeBehindJunk), (std::pair{60000, 60000}));
    EXPECT_EQ(ImageCodec::PeekSize(good.bytes), (std::pair{64, 64}));
    EXPECT_EQ(ImageCodec::PeekSize(noise), std::nullopt);
    EXPECT_FALSE(ImageCodec::DecodeFile(DataDir() + "/missing.png").Ok());
    EXPECT_FALSE(ImageCodec::DecodeSvg(good.bytes, "png as svg", 10, 10).Ok());
}

// Documents the SVG reader would choke on (or leak on) are refused before it sees them.
TEST_F(ImageCodecTest, SvgWithoutADeclaredSizeIsRefused) {
    // Each document lacks a usable size in its own way: an unclosed value, a misspelt attribute, a
    // zero width, a zero-width viewBox, sizes hidden behind a NUL or inside another value, and a
    // tag that merely begins with "svg". The NUL case passes its length of 38 explicitly, since
    // building a string from the bare literal would stop at the NUL.
    const std::string cases[] = {
        "<svg xmlns='http://www.w3.org/2000/svg' width='1",
        "<svg xmlns='http://www.w3.org/2000/svg' heighA='4'><circle cx='2' cy='2' r='2'/></svg>",
        "<svg xmlns='http://www.w3.org/2000/svg' width='0' height='5'/>",
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 0 4'/>",
        std::string("<svg xmlns='a\0' width='4' height='4'/>", 38),  // the reader stops at the NUL
        "<svg xmlns=\"x width='4' height='4'\"/>",                   // inside another attribute's value
        "<svgx width='4' height='4'/>",
    };
    for (const std::string& c : cases) {
        LogLines().Clear();
        // With 0 by 0 requested, the size can only come from the document, so a missing one can't
        // be covered by the caller.
        EXPECT_FALSE(ImageCodec::DecodeSvg(Bytes(c), "bad.svg", 0, 0).Ok()) << c;
        EXPECT_TRUE(LogLines().Contains("Can't read image 'bad.svg'", LogLevel::Error)) << c;
    }
    // An image without pixels is reported as a failed result too, instead of producing an empty
    // PNG.
    EXPECT_FALSE(ImageCodec::EncodePng(Image()).Ok());
}

}  // namespace
