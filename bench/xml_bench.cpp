// Loads and walks a generated 20 MB XML document and compares it with a plain read of
// the same file. Prints MB/s for both.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "model/xml_document.h"
#include "platform/sys/files.h"

namespace {

std::string MakeDocument(std::size_t targetBytes) {
    CXmlDocument doc;
    doc.AppendElement("project", nullptr, false);
    doc.EnterElement();
    std::string text = doc.Text();
    // Build the body directly: the writer is measured separately below.
    std::string body;
    int slideshow = 0;
    // The size is checked only between whole slideshows, so the body stays well formed and passes
    // the target by less than one slideshow of 50 pictures.
    while (body.size() < targetBytes) {
        body += "<slideshow name=\"Slideshow_" + std::to_string(++slideshow) + "\">\r\n";
        for (int p = 0; p < 50; ++p) {
            body += "<picture file=\"/home/user/Pictures/trip/IMG_" + std::to_string(p) + ".jpg\">\r\n";
            body +=
                "<VELA_EFFECT>\r\n<TRANSITIO_EFFECT_TIME>2</TRANSITIO_EFFECT_TIME>\r\n"
                "<MotionEffect>20</MotionEffect>\r\n<PictureTime>3</PictureTime>\r\n</VELA_EFFECT>\r\n";
            // The escaped characters make the text more than a plain copy of letters for the
            // reader.
            body += "<caption>A &lt;day&gt; at the sea &amp; hills</caption>\r\n</picture>\r\n";
        }
        body += "</slideshow>\r\n";
    }
    return "<project>\r\n" + body + "</project>\r\n";
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main() {
    using clock = std::chrono::steady_clock;
    const std::string path = (std::filesystem::temp_directory_path() / "xml_bench.xml").string();
    // 20u << 20 is 20,971,520 bytes; the speeds below use the true size of the content, which is a
    // little larger.
    const std::string content = MakeDocument(20u << 20);
    sys::ReplaceFileContents(path, content);
    const double mb = static_cast<double>(content.size()) / (1 << 20);

    const int rounds = 5;
    // Starts above any real time, so the first round replaces all three. The best of the rounds is
    // kept because other work on the machine can only make a round slower.
    double plain = 1e9, load = 1e9, write = 1e9;
    std::size_t walked = 0, chars = 0;
    for (int round = 0; round < rounds; ++round) {
        auto t0 = clock::now();
        std::string raw;
        sys::ReadWholeFile(path, raw);
        auto t1 = clock::now();
        plain = std::min(plain, Seconds(t0, t1));

        t0 = clock::now();
        std::string text;
        ReadXmlFileText(path, text, true);
        CXmlDocument doc;
        // The text is moved into the document, so it must not be used after this call.
        if (!doc.LoadText(std::move(text))) {
            std::fprintf(stderr, "load failed: %s\n", doc.Error().c_str());
            return 1;
        }
        // Counted anew in each round, so the totals printed at the end are those of one walk, not
        // of five.
        walked = chars = 0;
        doc.NextElement("project");
        doc.EnterElement();
        // Each slideshow and picture entered is left again before the next search, which puts the
        // cursor back on the level where its siblings are.
        while (doc.NextElement("slideshow")) {
            chars += doc.ReadAttribute("name").size();
            doc.EnterElement();
            while (doc.NextElement("picture")) {
                chars += doc.ReadAttribute("file").size();
                doc.EnterElement();
                doc.NextElement("VELA_EFFECT");
                doc.EnterElement();
                // The names stand in the order MakeDocument writes them, so a search that only
                // goes forward finds all three. Their texts "2", "20" and "3" add 4 characters per
                // picture.
                for (const char* n : {"TRANSITIO_EFFECT_TIME", "MotionEffect", "PictureTime"})
                    if (doc.NextElement(n)) chars += doc.ReadText().size();
                // The caption is a sibling of VELA_EFFECT, not a child, so the effect is left
                // before looking for it.
                doc.LeaveElement();
                if (doc.NextElement("caption")) chars += doc.ReadText().size();
                doc.LeaveElement();
                ++walked;
            }
            doc.LeaveElement();
        }
        // The clock stops while the document still exists, so freeing it is not part of the time.
        t1 = clock::now();
        load = std::min(load, Seconds(t0, t1));

        t0 = clock::now();
        CXmlDocument out;
        out.AppendElement("project", nullptr, false);
        out.EnterElement();
        // Writes a tenth as many pictures as were walked, so the writer's time cannot be set
        // directly beside the load time.
        for (std::size_t i = 0; i < walked / 10; ++i) {
            out.AppendElement("picture", nullptr, false);
            out.WriteAttribute(out.Current(), "file", "/home/user/Pictures/IMG_0001.jpg");
            out.AppendElement("PictureTime", "3", true);
            out.AppendElement("MotionEffect", "20", true);
        }
        t1 = clock::now();
        write = std::min(write, Seconds(t0, t1));
        // Each round builds the same text, so its size is printed once, after the clock has
        // stopped.
        if (round == 0)
            std::printf("writer built %.1f MB\n", static_cast<double>(out.Text().size()) / (1 << 20));
    }
    std::printf("document: %.1f MB, %zu pictures walked, %zu characters read\n", mb, walked, chars);
    std::printf("plain read:        %8.1f ms  %8.0f MB/s\n", plain * 1e3, mb / plain);
    // The last figure is how many times longer the load takes: 100 ms against a plain read of 20
    // ms prints 5.0x.
    std::printf("read+load+walk:    %8.1f ms  %8.0f MB/s  (%.1fx the plain read)\n", load * 1e3, mb / load,
                load / plain);
    std::printf("writer (%zu pictures): %8.1f ms\n", walked / 10, write * 1e3);
    std::filesystem::remove(path);
    return 0;
}
