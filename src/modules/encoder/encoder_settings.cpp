/*
 * Turns the texts of a movie request into checked numbers, codecs and a container.
 * ParseMovieSettings drives the rest: it finds both encoders, lets the video codec, frame size and
 * file extension pick the container and any disc rules, then parses the rates and finally applies
 * the disc's limits over what was asked. The small parsers share one decimal reader that keeps
 * numbers as integer fractions, so no rate is rounded through floating point. Bad input gives an
 * empty optional, a null pointer or false, and ParseMovieSettings turns it into a message naming
 * the offending value.
 */
#include "modules/encoder/encoder_settings.h"

#include <array>
#include <cctype>
#include <cmath>

namespace encoder {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/// A decimal number at the start of the text, as digits / 10^decimals; the rest is left in `text`.
struct Decimal {
    // The point is dropped from the digits and remembered in the scale: "12.2" is 122 over 10.
    int64_t digits = 0;
    int64_t scale = 1;
};

// Consumes the number and leaves the suffix, so "12.2k" leaves "k". On failure the text is
// untouched. A sign is not accepted, and a text without a digit, such as ".", gives nothing.
std::optional<Decimal> TakeDecimal(std::string_view& text) {
    Decimal d;
    std::size_t i = 0;
    bool any = false, point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        // A second point also ends the number here and stays in the rest, where the callers refuse
        // it.
        if (c < '0' || c > '9') break;
        // Tested before the digit is added: nine decimals are accepted and a tenth is refused, as
        // is another digit once the value has passed 2^40.
        if (d.digits > (INT64_C(1) << 40) || (point && d.scale >= INT64_C(1000000000))) return std::nullopt;
        d.digits = d.digits * 10 + (c - '0');
        if (point) d.scale *= 10;
        any = true;
    }
    if (!any) return std::nullopt;
    text.remove_prefix(i);
    return d;
}

/// The value of a decimal with a unit suffix from the table, truncated to a whole number.
struct Unit {
    const char* suffix;
    int64_t multiplier;
};

// Reads number, optional spaces, then a suffix that must match a table entry exactly; an unlisted
// suffix fails rather than falling back to a default unit. The bounds are inclusive and apply to
// the value after its multiplier.
template <std::size_t N>
std::optional<int64_t> ParseWithUnit(std::string_view text, const std::array<Unit, N>& units, int64_t low,
                                     int64_t high) {
    text = Trim(text);
    std::optional<Decimal> d = TakeDecimal(text);
    if (!d) return std::nullopt;
    const std::string suffix = Lower(Trim(text));
    for (const Unit& u : units) {
        if (suffix != u.suffix) continue;
        // Multiplying before dividing keeps the decimals: "44.1k" is 441 * 1000 / 10 = 44100,
        // where dividing first would give 44000.
        const int64_t value = d->digits * u.multiplier / d->scale;
        if (value < low || value > high) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// Suffixes must be written in lower case here, because the text is lowered before it is compared.
constexpr std::array<Unit, 15> kBitRateUnits{{
    {"", 1000},
    {"k", 1000},
    {"kb", 1000},
    {"kbps", 1000},
    {"kb/s", 1000},
    {"kbit", 1000},
    {"kbit/s", 1000},
    {"m", 1000000},
    {"mb", 1000000},
    {"mbps", 1000000},
    {"mb/s", 1000000},
    {"mbit/s", 1000000},
    {"b", 1},
    {"bps", 1},
    {"bit/s", 1},
}};

// Unlike a bit rate, a bare number here is taken as it stands, in Hz.
constexpr std::array<Unit, 4> kSampleRateUnits{{{"", 1}, {"hz", 1}, {"k", 1000}, {"khz", 1000}}};

/// Old or generic names and the name to try after them.
struct Alias {
    const char* name;
    const char* next;
};
// Entries can chain: "xvid" leads to "libxvid", which leads to "mpeg4". ParseMovieSettings also
// uses the table to swap a video encoder its container refuses.
constexpr std::array<Alias, 6> kEncoderAliases{{
    {"libfaac", "aac"},
    {"libamr_nb", "libopencore_amrnb"},
    {"amr_nb", "libopencore_amrnb"},
    {"xvid", "libxvid"},
    {"libxvid", "mpeg4"},
    {"h263p", "h263"},
}};

// An encoder's own name wins; otherwise the text is tried as a codec name, and libav's default
// encoder for that codec is taken. Both ways check the media type, so an audio name never yields a
// video encoder.
const AVCodec* EncoderOfName(const std::string& name, AVMediaType type) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (codec && codec->type == type) return codec;
    const AVCodecDescriptor* desc = avcodec_descriptor_get_by_name(name.c_str());
    if (desc && desc->type == type) {
        codec = avcodec_find_encoder(desc->id);
        if (codec) return codec;
    }
    return nullptr;
}

const char* NextAlias(const std::string& name) {
    for (const Alias& a : kEncoderAliases)
        if (name == a.name) return a.next;
    return nullptr;
}

// The values follow the field order of DiscRules, so a field added or moved there must be matched
// in all three. They have static storage: pointers to them stay valid and are never freed.
constexpr DiscRules kDvd{"DVD", "dvd", 2048, 10080000, 9000000, false, 224 * 1024 * 8, 48000, false};
constexpr DiscRules kSvcd{"SVCD", "svcd", 2324, 0, 2516000, false, 224 * 1024 * 8, 44100, true};
constexpr DiscRules kVcd{"VCD", "vcd", 2324, 1411200, 1150000, true, 40 * 1024 * 8, 44100, false};

// The codec matters as much as the size: 352x288 is a DVD frame in MPEG-2 but a VCD frame in
// MPEG-1. Null means no disc's rules apply.
const DiscRules* DiscOfFrame(AVCodecID codec, int width, int height) {
    const bool discLines = height == 480 || height == 576;
    const bool halfLines = height == 240 || height == 288;
    if (codec == AV_CODEC_ID_MPEG2VIDEO &&
        ((discLines && (width == 720 || width == 704 || width == 352)) || (halfLines && width == 352)))
        return &kDvd;
    if (codec == AV_CODEC_ID_MPEG2VIDEO && discLines && width == 480) return &kSvcd;
    if (codec == AV_CODEC_ID_MPEG1VIDEO && width == 352 && (height == 240 || height == 288)) return &kVcd;
    return nullptr;
}

bool IsProgramStream(const AVOutputFormat* f) {
    const std::string_view name = f->name;
    return name == "mpeg" || name == "vob" || name == "dvd" || name == "svcd" || name == "vcd";
}

bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// Building a std::string from a null pointer is undefined, so a missing argument becomes an empty
// text and meets the ordinary checks.
std::string Text(const char* s) {
    return s ? s : "";
}

}  // namespace

std::optional<int64_t> ParseBitRate(std::string_view text) {
    return ParseWithUnit(text, kBitRateUnits, 1, INT64_C(1000000000));
}

std::optional<int> ParseSampleRate(std::string_view text) {
    std::optional<int64_t> v = ParseWithUnit(text, kSampleRateUnits, 1000, 384000);
    if (!v) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<int> ParseChannelCount(std::string_view text) {
    text = Trim(text);
    // Exactly one character is allowed, so "10" and "2.0" are refused.
    if (text.size() != 1 || text[0] < '1' || text[0] > '8') return std::nullopt;
    return text[0] - '0';
}

std::optional<AVRational> ParseFrameRate(std::string_view text) {
    text = Trim(text);
    std::optional<Decimal> d = TakeDecimal(text);
    if (!d || d->digits == 0) return std::nullopt;
    int64_t num = d->digits, den = d->scale;
    if (!text.empty()) {
        // A fraction takes whole numbers only: "30000/1001" passes, "29.97/1" does not.
        if (text.front() != '/' || d->scale != 1) return std::nullopt;
        text.remove_prefix(1);
        std::optional<Decimal> divisor = TakeDecimal(text);
        if (!divisor || divisor->scale != 1 || divisor->digits == 0 || !Trim(text).empty())
            return std::nullopt;
        den = divisor->digits;
    }
    const double value = static_cast<double>(num) / static_cast<double>(den);
    if (value < 1.0 || value > 240.0) return std::nullopt;
    // Only a rate written with decimals is matched to NTSC; whole numbers and fractions are
    // already exact.
    if (d->scale > 1) {
        const double ntsc = std::round(value * 1.001);
        // For "29.97" the nearest whole rate is 30, and 30000/1001 lies within 0.005 of it. The
        // second test protects slow rates, where the two lie close together: "2.0" is within 0.005
        // of 2000/1001 but stays 2/1.
        if (std::fabs(value - ntsc * 1000.0 / 1001.0) < 0.005 && std::fabs(value - ntsc) > 0.005)
            return AVRational{static_cast<int>(ntsc) * 1000, 1001};
    }
    AVRational rate{};
    av_reduce(&rate.num, &rate.den, num, den, 1 << 30);
    return rate;
}

const AVCodec* FindEncoder(std::string_view name, AVMediaType type) {
    std::string candidate(Trim(name));
    // The step limit ends the search even if the aliases were ever made to form a loop.
    for (std::size_t step = 0; !candidate.empty() && step <= kEncoderAliases.size(); ++step) {
        if (const AVCodec* codec = EncoderOfName(candidate, type)) return codec;
        const char* next = NextAlias(candidate);
        candidate = next ? next : "";
    }
    return nullptr;
}

bool ChooseContainer(std::string_view moviePath, AVCodecID videoCodec, int width, int height,
                     const AVOutputFormat*& container, const DiscRules*& disc) {
    container = nullptr;
    disc = nullptr;
    const std::string path(moviePath);
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A point before the last slash belongs to a folder, so "a.b/movie" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    const std::string ext = Lower(std::string_view(path).substr(dot + 1));
    container = ext == "vob" ? av_guess_format("dvd", nullptr, nullptr)
                             : av_guess_format(nullptr, path.c_str(), nullptr);
    if (!container) return false;
    if (IsProgramStream(container)) {
        disc = DiscOfFrame(videoCodec, width, height);
        // The disc's own muxer replaces the one the extension gave: even a ".vob" becomes an SVCD
        // stream when it holds MPEG-2 at 480x576.
        if (disc) container = av_guess_format(disc->muxer, nullptr, nullptr);
    }
    return container != nullptr;
}

// Stops at the first problem, leaving the settings partly filled, so they are usable only after
// true.
bool ParseMovieSettings(const MovieArguments& args, MovieSettings& s, std::string& error) {
    s = MovieSettings{};
    s.width = args.width;
    s.height = args.height;
    s.moviePath = Text(args.moviePath);
    s.soundtrackPath = Text(args.soundtrackPath);
    // Sizes must be even because yuv420p frames store colour at half the width and height.
    if (s.width < 16 || s.height < 16 || s.width > 8192 || s.height > 8192 || s.width % 2 || s.height % 2)
        return Fail(error, "the frame size " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                               " is not an even size from 16x16 to 8192x8192");
    if (s.moviePath.empty()) return Fail(error, "no movie path was given");
    if (s.soundtrackPath.empty()) return Fail(error, "no soundtrack was given");

    const std::string videoName = Text(args.videoCodec), audioName = Text(args.audioCodec);
    // The encoder comes before the container, since its codec id decides which disc rules apply.
    s.videoEncoder = FindEncoder(videoName, AVMEDIA_TYPE_VIDEO);
    if (!s.videoEncoder) return Fail(error, "no video encoder for the codec '" + videoName + "'");
    s.audioEncoder = FindEncoder(audioName, AVMEDIA_TYPE_AUDIO);
    if (!s.audioEncoder) return Fail(error, "no audio encoder for the codec '" + audioName + "'");

    if (!ChooseContainer(s.moviePath, s.videoEncoder->id, s.width, s.height, s.container, s.disc))
        return Fail(error, "no container for the movie file '" + s.moviePath + "'");
    // H.263+ is not a codec of the MP4 family: those containers take baseline H.263.
    if (avformat_query_codec(s.container, s.videoEncoder->id, FF_COMPLIANCE_NORMAL) == 0) {
        // Looks up the name of the encoder found, not the text given, so the swap works however
        // the codec was spelled.
        const char* next = NextAlias(s.videoEncoder->name);
        const AVCodec* sibling = next ? EncoderOfName(next, AVMEDIA_TYPE_VIDEO) : nullptr;
        if (sibling && avformat_query_codec(s.container, sibling->id, FF_COMPLIANCE_NORMAL) != 0)
            s.videoEncoder = sibling;
    }
    // Only 0 is a refusal; a negative answer means libavformat cannot tell, and the codec is let
    // through.
    for (const AVCodec* codec : {s.videoEncoder, s.audioEncoder})
        if (avformat_query_codec(s.container, codec->id, FF_COMPLIANCE_NORMAL) == 0)
            return Fail(error, std::string("the container '") + s.container->name + "' cannot hold '" +
                                   codec->name + "'");

    const std::string videoRate = Text(args.videoBitRate), audioRate = Text(args.audioBitRate);
    const std::string sampleRate = Text(args.sampleRate), channels = Text(args.channels);
    const std::string frameRate = Text(args.frameRate);
    std::optional<int64_t> vb = ParseBitRate(videoRate);
    if (!vb) return Fail(error, "the video bit rate '" + videoRate + "' is not a rate");
    std::optional<int64_t> ab = ParseBitRate(audioRate);
    if (!ab) return Fail(error, "the audio bit rate '" + audioRate + "' is not a rate");
    std::optional<int> sr = ParseSampleRate(sampleRate);
    if (!sr) return Fail(error, "the sample rate '" + sampleRate + "' is not a rate");
    std::optional<int> ch = ParseChannelCount(channels);
    if (!ch) return Fail(error, "the channel count '" + channels + "' is not 1 to 8");
    std::optional<AVRational> fr = ParseFrameRate(frameRate);
    if (!fr) return Fail(error, "the frame rate '" + frameRate + "' is not a rate");
    s.videoBitRate = *vb;
    s.audioBitRate = *ab;
    s.sampleRate = *sr;
    s.channels = *ch;
    s.frameRate = *fr;
    if (args.displayAspect.num <= 0 || args.displayAspect.den <= 0)
        return Fail(error, "the display aspect " + std::to_string(args.displayAspect.num) + ":" +
                               std::to_string(args.displayAspect.den) + " is no shape");
    s.displayAspect = args.displayAspect;
    // Pixel shape is display shape times height over width: 4:3 at 720x576 gives 2304:2160,
    // reduced to 16:15. The products are widened to 64 bits before multiplying.
    av_reduce(&s.sampleAspect.num, &s.sampleAspect.den, int64_t{s.displayAspect.num} * s.height,
              int64_t{s.displayAspect.den} * s.width, 255);
    // Disc rules come last so they override the request: a DVD asked for at 44100 Hz gets 48000,
    // and 12000 kbit/s of video is cut to 9000. Lower video rates stay as asked.
    if (s.disc) {
        s.sampleRate = s.disc->sampleRate;
        if (s.videoBitRate > s.disc->maxVideoRate) s.videoBitRate = s.disc->maxVideoRate;
    }
    return true;
}

}  // namespace encoder
