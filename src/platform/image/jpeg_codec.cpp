#include "platform/image/jpeg_codec.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

// jpeglib.h needs size_t and FILE declared first, and jerror.h needs jpeglib.h.
#include <jpeglib.h>

#include <jerror.h>

#include "platform/image/orientation.h"

namespace image::detail {
namespace {

// A progressive file may hold any number of scans; past this many it is refused rather
// than decoded for minutes.
constexpr int kMaxScans = 1000;
// libjpeg's own working memory (coefficient buffers of progressive files and so on).
constexpr long kMaxDecoderMemory = 1L << 30;
// What a file is read in at a time while it decodes.
constexpr std::size_t kFileChunkBytes = 64 * 1024;
// What libjpeg decodes a block without data to (every coefficient 0).
constexpr int kMissingDataGrey = 128;

// libjpeg reports errors through error_exit, which must not return: it jumps back to the
// setjmp in the Run* function below. Every object with a destructor lives in the caller's
// frame, so the jump skips no destructor and reads no indeterminate local.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool rowsDone;                 // every output row was read: a missing end marker no longer matters
    bool sawEnd;                   // the data ended without an end marker; `message` says so
    char damage[JMSG_LENGTH_MAX];  // the first warning of missing or garbled data, "" for none
    // A picture of one scan gives its rows as its data is read (a progressive one reads all
    // its scans first): the rows it had given when the data ended, -1 while it has not.
    bool rowsFollowData;
    int rowsBeforeEnd;
};

// Whether the data that reached the end of the file holds the whole picture, so that only
// the end marker is missing. libjpeg goes on after the end as if it met an end marker and
// warns JWRN_HIT_MARKER as soon as it needs a bit that is not there: that fails the load.
// What it cannot see is a file cut between two scans: a single-scan file has no such place,
// and a progressive one is whole when every coefficient has all its bits.
bool DataComplete(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return false;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (!d->progressive_mode) return d->comps_in_scan > 0 && d->comps_in_scan == d->num_components;
    if (!d->coef_bits) return false;
    for (int c = 0; c < d->num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (d->coef_bits[c][k] != 0) return false;
    return true;
}

[[noreturn]] void FailWith(j_common_ptr cinfo, const char* text) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "%s", text);
    std::longjmp(err->jump, 1);
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    cinfo->err->format_message(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void NoteDamage(j_common_ptr cinfo, ErrorManager* err) {
    if (err->damage[0] == '\0') cinfo->err->format_message(cinfo, err->damage);
}

// The data ended where the picture needs more of it.
void NoteMissingEnd(j_common_ptr cinfo, ErrorManager* err) {
    if (err->rowsFollowData && err->rowsBeforeEnd < 0)
        err->rowsBeforeEnd = static_cast<int>(reinterpret_cast<j_decompress_ptr>(cinfo)->output_scanline);
}

// Warnings that mean pixels are missing or garbled leave the picture as libjpeg recovers it
// (grey where the data ended, garbled blocks up to the next restart marker), as viewers
// show it, and are kept as the picture's damage: every warning of corrupt data, stray bytes
// before a marker among them (what random bytes over a picture's data or its last bytes give);
// the harmless ones (unknown JFIF revision, ...) are ignored. A file that holds no picture at all
// still fails through error_exit.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    err->pub.num_warnings++;
    switch (err->pub.msg_code) {
        case JWRN_JPEG_EOF:
            if (err->rowsDone) return;
            cinfo->err->format_message(cinfo, err->message);
            err->sawEnd = true;
            if (DataComplete(cinfo)) return;
            NoteMissingEnd(cinfo, err);
            NoteDamage(cinfo, err);
            return;
        case JWRN_HIT_MARKER:
            // Bits missing at the end of the file: the file was cut, as the end's message says.
            if (err->sawEnd) {
                if (err->damage[0] == '\0')
                    std::snprintf(err->damage, sizeof err->damage, "%s", err->message);
                NoteMissingEnd(cinfo, err);
            }
            NoteDamage(cinfo, err);
            return;
        case JWRN_EXTRANEOUS_DATA:  // garbled data before a marker: the rows before it are garbled too
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_PROGRESSION:
            NoteDamage(cinfo, err);
            return;
        default:
            return;
    }
}

void OutputMessage(j_common_ptr) {}

void ProgressMonitor(j_common_ptr cinfo) {
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        FailWith(cinfo, "too many scans in a progressive JPEG");
}

void InitErrorManager(ErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    err.pub.output_message = OutputMessage;
    err.message[0] = '\0';
    err.rowsDone = false;
    err.sawEnd = false;
    err.damage[0] = '\0';
    err.rowsFollowData = false;
    err.rowsBeforeEnd = -1;
}

// The orientation of the first EXIF block among the saved APP1 markers.
int SavedOrientation(j_decompress_ptr cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
            return ReadExifOrientation(
                std::string_view(reinterpret_cast<const char*>(m->data), m->data_length));
    return kOrientationNormal;
}

// A source that reads the file as the decoder asks for more. Its end is met as the memory
// source meets the end of its bytes: a warning and an end marker in place of the rest.
struct FileSource {
    jpeg_source_mgr pub;
    std::FILE* file = nullptr;
    std::unique_ptr<JOCTET[]> chunk;
    bool started = false;  // some bytes were read
    int readError = 0;     // errno of a failed read, 0 while none failed
};

void InitFileSource(j_decompress_ptr) {}
void TermFileSource(j_decompress_ptr) {}

boolean FillFromFile(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    std::size_t n = std::fread(src->chunk.get(), 1, kFileChunkBytes, src->file);
    if (n == 0 && std::ferror(src->file)) {
        src->readError = errno != 0 ? errno : EIO;
        FailWith(reinterpret_cast<j_common_ptr>(cinfo), std::strerror(src->readError));
    }
    if (n == 0) {
        if (!src->started) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->chunk[0] = 0xFF;
        src->chunk[1] = JPEG_EOI;
        n = 2;
    }
    src->started = true;
    src->pub.next_input_byte = src->chunk.get();
    src->pub.bytes_in_buffer = n;
    return TRUE;
}

void SkipInFile(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    while (static_cast<std::size_t>(count) > src->bytes_in_buffer) {
        count -= static_cast<long>(src->bytes_in_buffer);
        FillFromFile(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

struct Decoder {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    FileSource file{};  // read from when its file is set, else the bytes given
    LoadedImage* out = nullptr;
    unsigned char* cmykRow = nullptr;
    int coverWidth = 0;  // here rather than on RunDecode's stack, which the jump may clobber
    int coverHeight = 0;

    Decoder() {
        InitErrorManager(err);
        cinfo.err = &err.pub;
        progress.progress_monitor = ProgressMonitor;
    }
    ~Decoder() {
        jpeg_destroy_decompress(&cinfo);  // a no-op while nothing was created
        std::free(cmykRow);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

bool CheckDeclaredSize(Decoder& d) {
    const JDIMENSION w = d.cinfo.image_width, h = d.cinfo.image_height;
    if (w == 0 || h == 0)
        FailWith(reinterpret_cast<j_common_ptr>(&d.cinfo), "the JPEG declares an empty picture");
    if (w > static_cast<JDIMENSION>(kMaxRasterDimension) ||
        h > static_cast<JDIMENSION>(kMaxRasterDimension) || std::int64_t{w} * h > kMaxRasterPixels) {
        std::snprintf(d.err.message, sizeof d.err.message, "the picture is too large (%ux%u)", w, h);
        return false;
    }
    return true;
}

// Adobe files store CMYK inverted (0 = full ink); plain CMYK files do not.
void CmykRowToBgr(const unsigned char* cmyk, unsigned char* bgr, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = static_cast<unsigned char>((y * k + 127) / 255);
        bgr[1] = static_cast<unsigned char>((m * k + 127) / 255);
        bgr[2] = static_cast<unsigned char>((c * k + 127) / 255);
    }
}

bool RunDecode(Decoder& d, const unsigned char* data, std::size_t size) {
    if (setjmp(d.err.jump)) return false;
    jpeg_create_decompress(&d.cinfo);
    d.cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    d.cinfo.progress = &d.progress;
    if (d.file.file) {
        FileSource& src = d.file;
        src.pub.init_source = InitFileSource;
        src.pub.fill_input_buffer = FillFromFile;
        src.pub.skip_input_data = SkipInFile;
        src.pub.resync_to_restart = jpeg_resync_to_restart;
        src.pub.term_source = TermFileSource;
        d.cinfo.src = &src.pub;
    } else {
        jpeg_mem_src(&d.cinfo, data, static_cast<unsigned long>(size));
    }
    jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&d.cinfo, TRUE);
    d.out->fileWidth = static_cast<int>(d.cinfo.image_width);
    d.out->fileHeight = static_cast<int>(d.cinfo.image_height);
    d.out->orientation = SavedOrientation(&d.cinfo);
    if (!CheckDeclaredSize(d)) return false;
    d.err.rowsFollowData = !jpeg_has_multiple_scans(&d.cinfo);
    // The cover is asked for upright; the stored rows may lie on their side.
    if (SwapsSides(d.out->orientation)) std::swap(d.coverWidth, d.coverHeight);

    d.cinfo.scale_num = 1;
    d.cinfo.scale_denom = static_cast<unsigned>(
        ChooseJpegScaleDenominator(d.out->fileWidth, d.out->fileHeight, d.coverWidth, d.coverHeight));
    const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
    d.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&d.cinfo);

    const int width = static_cast<int>(d.cinfo.output_width),
              height = static_cast<int>(d.cinfo.output_height);
    d.out->raster = Raster::Create(width, height, PixelFormat::kBgr24);
    if (d.out->raster.IsEmpty())
        FailWith(reinterpret_cast<j_common_ptr>(&d.cinfo), "not enough memory for the picture");
    if (cmyk) {
        d.cmykRow = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(width) * 4));
        if (!d.cmykRow)
            FailWith(reinterpret_cast<j_common_ptr>(&d.cinfo), "not enough memory for the picture");
    }
    Raster& raster = d.out->raster;
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        const int y = static_cast<int>(d.cinfo.output_scanline);
        if (cmyk) {
            JSAMPROW row = d.cmykRow;
            jpeg_read_scanlines(&d.cinfo, &row, 1);
            CmykRowToBgr(d.cmykRow, raster.Row(y), width, d.cinfo.saw_Adobe_marker);
        } else {
            JSAMPROW rows[4];
            const int count = std::min(4, height - y);
            for (int i = 0; i < count; ++i) rows[i] = raster.Row(y + i);
            jpeg_read_scanlines(&d.cinfo, rows, static_cast<JDIMENSION>(count));
        }
    }
    d.err.rowsDone = true;
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

struct Prober {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};

    Prober() {
        InitErrorManager(err);
        cinfo.err = &err.pub;
    }
    ~Prober() { jpeg_destroy_decompress(&cinfo); }
    Prober(const Prober&) = delete;
    Prober& operator=(const Prober&) = delete;
};

bool RunProbe(Prober& p, std::FILE* file, ImageInfo& info) {
    if (setjmp(p.err.jump)) return false;
    jpeg_create_decompress(&p.cinfo);
    jpeg_stdio_src(&p.cinfo, file);
    jpeg_save_markers(&p.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&p.cinfo, TRUE);
    info.width = static_cast<int>(p.cinfo.image_width);
    info.height = static_cast<int>(p.cinfo.image_height);
    info.orientation = SavedOrientation(&p.cinfo);
    info.progressive = p.cinfo.progressive_mode != 0;
    return true;
}

struct Encoder {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    Encoder() {
        InitErrorManager(err);
        cinfo.err = &err.pub;
    }
    ~Encoder() {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

bool RunEncode(Encoder& e, const Raster& raster, int quality) {
    if (setjmp(e.err.jump)) return false;
    jpeg_create_compress(&e.cinfo);
    jpeg_mem_dest(&e.cinfo, &e.buffer, &e.size);
    e.cinfo.image_width = static_cast<JDIMENSION>(raster.Width());
    e.cinfo.image_height = static_cast<JDIMENSION>(raster.Height());
    e.cinfo.input_components = raster.BytesPerPixel();
    e.cinfo.in_color_space = raster.HasAlpha() ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(&e.cinfo);
    jpeg_set_quality(&e.cinfo, quality, TRUE);
    jpeg_start_compress(&e.cinfo, TRUE);
    while (e.cinfo.next_scanline < e.cinfo.image_height) {
        // libjpeg's row type is not const, but compression only reads the rows.
        JSAMPROW row = const_cast<JSAMPROW>(raster.Row(static_cast<int>(e.cinfo.next_scanline)));
        jpeg_write_scanlines(&e.cinfo, &row, 1);
    }
    jpeg_finish_compress(&e.cinfo);
    return true;
}

bool Decode(Decoder& d, const unsigned char* data, std::size_t size, int coverWidth, int coverHeight,
            LoadedImage& out) {
    d.out = &out;
    d.coverWidth = coverWidth;
    d.coverHeight = coverHeight;
    const bool finished = RunDecode(d, data, size);
    Raster& raster = out.raster;
    // The rows libjpeg gave: every row, unless an error stopped it on the way. Those are shown,
    // and the rest is the grey it gives where data is missing. A picture whose data ended
    // before its first row has none of its own.
    int rows = 0;
    if (!raster.IsEmpty())
        rows = finished || d.err.rowsDone ? raster.Height() : static_cast<int>(d.cinfo.output_scanline);
    if (d.err.rowsBeforeEnd == 0) rows = 0;
    if (rows == 0) {
        raster.Reset();
        out.error = finished ? d.err.damage : d.err.message;
        return false;
    }
    for (int y = rows; y < raster.Height(); ++y)
        std::memset(raster.Row(y), kMissingDataGrey, static_cast<std::size_t>(raster.Width()) * 3);
    out.damage = d.err.damage;
    // An error after the last row (a bad marker behind the picture) leaves the picture whole.
    if (out.damage.empty() && !finished && !d.err.rowsDone) out.damage = d.err.message;
    return true;
}

}  // namespace

bool DecodeJpeg(std::string_view bytes, int coverWidth, int coverHeight, LoadedImage& out) {
    Decoder d;
    return Decode(d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), coverWidth,
                  coverHeight, out);
}

bool DecodeJpegFile(std::FILE* file, int coverWidth, int coverHeight, LoadedImage& out, int& readError) {
    Decoder d;
    d.file.file = file;
    d.file.chunk.reset(new (std::nothrow) JOCTET[kFileChunkBytes]);
    readError = 0;
    if (!d.file.chunk) {
        out.error = "not enough memory";
        return false;
    }
    const bool decoded = Decode(d, nullptr, 0, coverWidth, coverHeight, out);
    readError = d.file.readError;
    return decoded;
}

bool ProbeJpeg(std::FILE* file, ImageInfo& info) {
    Prober p;
    if (RunProbe(p, file, info)) return true;
    info.error = p.err.message;
    return false;
}

bool EncodeJpeg(const Raster& raster, int quality, std::string& bytes, std::string& error) {
    Encoder e;
    if (!RunEncode(e, raster, std::clamp(quality, 1, 100))) {
        error = e.err.message;
        return false;
    }
    bytes.assign(reinterpret_cast<const char*>(e.buffer), e.size);
    return true;
}

}  // namespace image::detail
