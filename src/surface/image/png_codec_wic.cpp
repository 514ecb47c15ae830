// The PNG codec on top of the Windows Imaging Component. The PNG decoder
// hands out pixels in a format of its own choosing (indexed, grey of 1 to
// 16 bits, BGR, 48- or 64-bit RGB(A), ...); each format it may choose is
// read here in its own form and reduced with the same rules as the libpng
// codec applies, instead of asking WIC to convert: its conversions of
// 16-bit samples and of low-depth grey need not round as libpng does. The
// tRNS chunk's meaning (palette alpha, colour key) is applied from the
// chunk itself, by libpng's rule of which tRNS counts; the decoder is given
// the file without its tRNS chunks.
#include <objbase.h>
#include <wincodec.h>

#include <cstring>
#include <vector>

#include "frame/platform.h"
#include "surface/image/png_codec.h"

namespace zentil {

namespace {

// COM for the length of one call, on the calling thread. A thread that is
// already a single-threaded apartment (the host's choice) stays one and is
// used as it is; COM is uninitialised only when this call initialised it.
class ComScope {
 public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT hr_;
};

// Releases a COM interface at the end of a scope.
template <class T>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (p_) p_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  T** put() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

bool makeFactory(Com<IWICImagingFactory>* factory) {
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(factory->put())));
}

enum class Layout { Grey, Bgr, Rgb, Bgrx, Bgra, Rgba, Rgb16, Rgba16, Grey16, Indexed, Other };

struct FormatInfo {
  const GUID* guid;
  Layout layout;
  int bitsPerPixel;
  int sampleBits;  // bits of one sample as the decoder hands it out
};

const FormatInfo kFormats[] = {
    {&GUID_WICPixelFormatBlackWhite, Layout::Grey, 1, 1},
    {&GUID_WICPixelFormat2bppGray, Layout::Grey, 2, 2},
    {&GUID_WICPixelFormat4bppGray, Layout::Grey, 4, 4},
    {&GUID_WICPixelFormat8bppGray, Layout::Grey, 8, 8},
    {&GUID_WICPixelFormat16bppGray, Layout::Grey16, 16, 16},
    {&GUID_WICPixelFormat24bppBGR, Layout::Bgr, 24, 8},
    {&GUID_WICPixelFormat24bppRGB, Layout::Rgb, 24, 8},
    {&GUID_WICPixelFormat32bppBGR, Layout::Bgrx, 32, 8},
    {&GUID_WICPixelFormat32bppBGRA, Layout::Bgra, 32, 8},
    {&GUID_WICPixelFormat32bppRGBA, Layout::Rgba, 32, 8},
    {&GUID_WICPixelFormat48bppRGB, Layout::Rgb16, 48, 16},
    {&GUID_WICPixelFormat64bppRGBA, Layout::Rgba16, 64, 16},
    {&GUID_WICPixelFormat1bppIndexed, Layout::Indexed, 1, 1},
    {&GUID_WICPixelFormat2bppIndexed, Layout::Indexed, 2, 2},
    {&GUID_WICPixelFormat4bppIndexed, Layout::Indexed, 4, 4},
    {&GUID_WICPixelFormat8bppIndexed, Layout::Indexed, 8, 8},
};

FormatInfo describeFormat(const GUID& guid) {
  for (const FormatInfo& f : kFormats)
    if (IsEqualGUID(*f.guid, guid)) return f;
  return {nullptr, Layout::Other, 32, 8};
}

// A sample of `bits` bits (1, 2, 4 or 8) at index x of a packed row, most
// significant bits first.
uint32_t packedSample(const uint8_t* row, uint32_t x, int bits) {
  const uint32_t bit = x * uint32_t(bits);
  return (row[bit >> 3] >> (8 - bits - int(bit & 7))) & ((1u << bits) - 1);
}

uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

uint32_t bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return b | g << 8 | r << 16 | a << 24; }

// The colour key as the decoder's samples carry it, when those samples are
// as precise as the file's (the same depth, or low-depth grey widened to 8
// bits by replication, which keeps distinct levels distinct). A decoder
// that hands out fewer bits than the file holds gets the key reduced the
// same way.
struct NativeKey {
  bool present = false;
  uint32_t red = 0, green = 0, blue = 0;
};

NativeKey nativeKey(const PngColorKey& key, int fileDepth, int sampleBits) {
  NativeKey k;
  if (!key.present) return k;
  k.present = true;
  auto convert = [&](uint32_t v) -> uint32_t {
    if (sampleBits == fileDepth) return v;
    if (fileDepth < 8 && sampleBits == 8) return widenGrey(v, fileDepth);
    if (fileDepth == 16 && sampleBits == 8) return reduce16(v);
    if (fileDepth == 8 && sampleBits == 16) return v * 257;
    return v;
  };
  k.red = convert(key.red);
  k.green = convert(key.green);
  k.blue = convert(key.blue);
  return k;
}

uint8_t to8(uint32_t v, int sampleBits) {
  if (sampleBits == 16) return reduce16(v);
  if (sampleBits < 8) return widenGrey(v, sampleBits);
  return uint8_t(v);
}

// One row of the decoder's pixels to BGRA words.
// fileAlpha: whether the file has an alpha channel (grey or RGB with
// alpha). Otherwise the decoder's alpha, if its format has one, is only its
// own reading of tRNS, which the key replaces.
void convertRow(const FormatInfo& f, const uint8_t* in, uint32_t width, bool fileAlpha, const NativeKey& key,
                const std::vector<WICColor>& palette, const std::vector<uint8_t>& paletteAlpha,
                uint32_t* out) {
  for (uint32_t x = 0; x < width; ++x) {
    uint32_t r = 0, g = 0, b = 0, a = 255;
    bool keyed = key.present;  // whether this layout's alpha comes from the key
    switch (f.layout) {
      case Layout::Grey: r = g = b = packedSample(in, x, f.bitsPerPixel); break;
      case Layout::Grey16: r = g = b = le16(in + 2 * x); break;
      case Layout::Bgr: b = in[3 * x], g = in[3 * x + 1], r = in[3 * x + 2]; break;
      case Layout::Rgb: r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2]; break;
      case Layout::Bgrx: b = in[4 * x], g = in[4 * x + 1], r = in[4 * x + 2]; break;
      case Layout::Bgra:
      case Layout::Other: b = in[4 * x], g = in[4 * x + 1], r = in[4 * x + 2], a = in[4 * x + 3]; break;
      case Layout::Rgba: r = in[4 * x], g = in[4 * x + 1], b = in[4 * x + 2], a = in[4 * x + 3]; break;
      case Layout::Rgb16: r = le16(in + 6 * x), g = le16(in + 6 * x + 2), b = le16(in + 6 * x + 4); break;
      case Layout::Rgba16:
        r = le16(in + 8 * x), g = le16(in + 8 * x + 2), b = le16(in + 8 * x + 4);
        a = reduce16(le16(in + 8 * x + 6));
        break;
      case Layout::Indexed: {
        const uint32_t i = packedSample(in, x, f.bitsPerPixel);
        const WICColor c = i < palette.size() ? palette[i] : 0;
        r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        a = i < paletteAlpha.size() ? paletteAlpha[i] : 255;
        // A grey image handed out as indexed: the index is the grey level.
        if (keyed && i == key.red) a = 0;
        out[x] = bgra(b, g, r, a);
        continue;
      }
    }
    // The key is compared at the decoder's precision, before reduction. A
    // decoder that applied a tRNS chunk itself, also one that libpng's rule
    // ignores, has set alpha; without an alpha channel in the file only the
    // key says which pixels are clear.
    if (!fileAlpha) a = 255;
    if (keyed && r == key.red && g == key.green && b == key.blue) a = 0;
    const int bits = f.layout == Layout::Grey ? f.bitsPerPixel : f.sampleBits;
    out[x] = bgra(to8(b, bits), to8(g, bits), to8(r, bits), a);
  }
}

}  // namespace

bool decodePng(const uint8_t* data, size_t size, const PngHeader& header, uint32_t* pixels,
               const char** cause) {
  ComScope com;
  Com<IWICImagingFactory> factory;
  Com<IWICStream> stream;
  Com<IWICBitmapDecoder> decoder;
  Com<IWICBitmapFrameDecode> frame;
  if (!com.usable() || !makeFactory(&factory) || FAILED(factory->CreateStream(stream.put())) ||
      FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.put()))) {
    *cause = "the platform's PNG decoder is not available";
    return false;
  }
  // The decoder sees no tRNS chunk: its reading of them differs from
  // libpng's (some it should ignore it applies, or even misreads the rows
  // of), and the transparency is applied here from the chunks themselves.
  std::vector<uint8_t> withoutTrns;
  const bool stripped = copyWithoutTrns(data, size, &withoutTrns);
  const uint8_t* decoded = stripped ? withoutTrns.data() : data;
  const size_t decodedSize = stripped ? withoutTrns.size() : size;
  if (FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(decoded), DWORD(decodedSize))) ||
      FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)) ||
      FAILED(decoder->GetFrame(0, frame.put()))) {
    *cause = "the compressed image data is damaged";
    return false;
  }
  UINT w = 0, h = 0;
  WICPixelFormatGUID guid;
  if (FAILED(frame->GetSize(&w, &h)) || w != header.width || h != header.height ||
      FAILED(frame->GetPixelFormat(&guid))) {
    *cause = "the compressed image data is damaged";
    return false;
  }
  FormatInfo format = describeFormat(guid);
  // A format not in the table is converted to BGRA by WIC itself.
  Com<IWICBitmapSource> converted;
  IWICBitmapSource* source = frame.get();
  if (format.layout == Layout::Other) {
    if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(), converted.put()))) {
      *cause = "the PNG's pixel format cannot be read";
      return false;
    }
    source = converted.get();
  }
  const PngTransparency transparency = readPngTransparency(data, size, header);
  std::vector<WICColor> palette;
  std::vector<uint8_t> paletteAlpha;
  if (format.layout == Layout::Indexed) {
    Com<IWICPalette> pal;
    UINT count = 0;
    if (FAILED(factory->CreatePalette(pal.put())) || FAILED(frame->CopyPalette(pal.get())) ||
        FAILED(pal->GetColorCount(&count))) {
      *cause = "the PNG's palette cannot be read";
      return false;
    }
    palette.resize(count);
    if (count && FAILED(pal->GetColors(count, palette.data(), &count))) {
      *cause = "the PNG's palette cannot be read";
      return false;
    }
    palette.resize(count);
    if (header.colorType == 3) paletteAlpha = transparency.paletteAlpha;
  }
  const NativeKey key = nativeKey(transparency.key, header.bitDepth,
                                  format.layout == Layout::Grey ? format.bitsPerPixel : format.sampleBits);
  // Rows are fetched in bands of about 4 MiB, so the decoder's own form of
  // the image (up to 8 bytes a pixel) is never held whole.
  const UINT stride = UINT((uint64_t(w) * format.bitsPerPixel + 7) / 8 + 3) & ~3u;
  const UINT band = stride >= (4u << 20) ? 1 : (4u << 20) / stride;
  std::vector<uint8_t> rows;
  for (UINT y = 0; y < h; y += band) {
    const UINT n = h - y < band ? h - y : band;
    rows.resize(size_t(stride) * n);
    const WICRect rect = {0, INT(y), INT(w), INT(n)};
    if (FAILED(source->CopyPixels(&rect, stride, UINT(rows.size()), rows.data()))) {
      *cause = "the compressed image data is damaged";
      return false;
    }
    for (UINT i = 0; i < n; ++i)
      convertRow(format, rows.data() + size_t(i) * stride, w, header.colorType == 4 || header.colorType == 6,
                 key, palette, paletteAlpha, pixels + size_t(y + i) * w);
  }
  return true;
}

bool encodePng(const uint32_t* pixels, int width, int height, std::vector<uint8_t>* out, const char** cause) {
  ComScope com;
  Com<IWICImagingFactory> factory;
  Com<IStream> memory;
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> options;
  *cause = "the platform's PNG encoder failed";
  if (!com.usable() || !makeFactory(&factory) || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, memory.put())) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())) ||
      FAILED(encoder->Initialize(memory.get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(frame.put(), options.put())) ||
      FAILED(frame->Initialize(options.get())) || FAILED(frame->SetSize(UINT(width), UINT(height))))
    return false;
  // Straight BGRA is what the surface holds; an encoder that would take
  // another format (premultiplied, or without alpha) would change the bytes.
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) {
    *cause = "the platform's PNG encoder does not take straight BGRA pixels";
    return false;
  }
  const UINT stride = UINT(width) * 4;
  const UINT band = stride >= (4u << 20) ? 1 : (4u << 20) / stride;
  for (UINT y = 0; y < UINT(height); y += band) {
    const UINT n = UINT(height) - y < band ? UINT(height) - y : band;
    auto* rows = reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels + size_t(y) * UINT(width)));
    if (FAILED(frame->WritePixels(n, stride, stride * n, rows))) return false;
  }
  if (FAILED(frame->Commit()) || FAILED(encoder->Commit())) return false;
  // The stream's end is the encoded length (its memory may be larger).
  ULARGE_INTEGER end = {};
  LARGE_INTEGER zero = {};
  HGLOBAL global = nullptr;
  if (FAILED(memory->Seek(zero, STREAM_SEEK_END, &end)) ||
      FAILED(GetHGlobalFromStream(memory.get(), &global)))
    return false;
  const void* bytes = GlobalLock(global);
  if (!bytes) return false;
  const auto* from = static_cast<const uint8_t*>(bytes);
  out->assign(from, from + size_t(end.QuadPart));
  GlobalUnlock(global);
  return true;
}

}  // namespace zentil
