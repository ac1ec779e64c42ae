/*
 * These tests put projects through a save and a load and compare both ends, either as file text or
 * as the description that Describe builds from a CProjectManager. A fixture holds one manager that
 * makes and saves projects, and later managers, started in the same program folder, open the
 * files. Most tests save a project, edit the saved text to plant a single kind of damage or a
 * foreign path, and open the result. They then check what was loaded, what was reported and what
 * the next save writes. Messages reach a test either through the recorded message boxes or through
 * a ProjectLoadReport, depending on how it calls LoadProject.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/audio_duration.h"
#include "model/owned_folders.h"
#include "model/project_manager.h"
#include "model/transition.h"
#include "model/xml_document.h"
#include "platform/sys/files.h"
#include "platform/sys/log.h"
#include "project_fixtures.h"
#include "support/hostile_files.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// First line of the message box for a project file that cannot be read as a document. The tests
// append the quoted path and the reason to it, so a change in the program's wording shows up here.
const std::string kCannotSetDoc = "can not set Doc!";

// Everything the project file keeps of a project, one line per slideshow, track, picture
// and edit record, to compare projects whole.
std::string DescribeRecord(const CEditRecord& record) {
    std::ostringstream out;
    // The kind comes first and is printed for each record, because the rotations and flips are
    // plain CEditRecord objects that match none of the casts below. For them the kind is the whole
    // description.
    out << "   record " << static_cast<int>(record.GetKind());
    if (const auto* t = dynamic_cast<const CTextEditRecord*>(&record)) {
        // The text record keeps its face name, height, weight and italic flag beside a font
        // description that holds them again. Both sets are printed, so a load that restores one
        // and forgets the other makes the descriptions differ. The braces turn the italic flags
        // into int, since a byte-sized type would be streamed as a character.
        out << " text '" << t->text << "' " << t->x << "," << t->y << "," << t->cx << "," << t->cy
            << " font '" << t->faceName << "' " << t->height << " " << t->weight << " " << int{t->italic}
            << " colour " << t->colour << " logfont '" << t->font.FaceName() << "' " << t->font.height << " "
            << t->font.weight << " " << int{t->font.italic};
    } else if (const auto* i = dynamic_cast<const CImageEditRecord*>(&record)) {
        out << " image " << i->path << " " << i->x << "," << i->y << "," << i->cx << "," << i->cy;
    } else if (const auto* c = dynamic_cast<const CCropEditRecord*>(&record)) {
        out << " crop " << c->upLeftX << "," << c->upLeftY << "," << c->downRightX << "," << c->downRightY;
    }
    return out.str();
}

// Builds one string out of the slideshows in their order, with tracks, pictures and edit records
// nested below. The folders in each picture's settings are part of it, so two managers compare
// equal only when the one that opened the file works in the folders the project was saved with.
std::string Describe(const CProjectManager& pm) {
    std::ostringstream out;
    for (const auto& s : pm.GetSlideshows()) {
        out << "slideshow " << s->GetName() << " cover " << s->GetCoverIndex() << " frames "
            << s->GetTotalFrames() << "\n";
        for (int i = 0; i < s->GetAudioCount(); ++i)
            out << " audio " << s->GetAudio(i)->GetPath() << " " << s->GetAudio(i)->GetStartSeconds() << "\n";
        for (const auto& p : s->GetPictures()) {
            const CProjectSetting& setting = p->GetSetting();
            const CPictureEffect& e = p->GetEffect();
            const TransitionParams t = e.GetTransition().GetParams();
            const PictureAdjustments& a = p->GetAdjustments();
            out << " pic " << p->GetOriginalPath() << " as " << p->GetWorkingCopyPath() << " start "
                << p->GetStartSeconds() << "\n  tv " << setting.GetTvStandard() << " folders '"
                << setting.GetWorkingFolder() << "' " << setting.GetTempFolder() << " "
                << setting.GetOutputFolder() << "\n  seconds " << e.GetPictureSeconds() << "+"
                << e.GetTransitionSeconds() << " motion " << e.GetMotionKind() << "/" << e.GetMotionEffect()
                << " transition " << e.GetTransition().GetType() << "(" << t.first << "," << t.second
                << ") adjust " << a.brightness << " " << a.contrast << " " << a.sharpen << " " << a.soften
                << "\n";
            for (const auto& record : p->GetEditRecords()) out << DescribeRecord(*record) << "\n";
        }
    }
    return out.str();
}

// Keeps the order of the slideshows, so a comparison with a list of names checks order and count
// as well as the names.
std::vector<std::string> Names(const CProjectManager& pm) {
    std::vector<std::string> names;
    for (const auto& s : pm.GetSlideshows()) names.push_back(s->GetName());
    return names;
}

// The text without the first element of that name (its whole line or lines).
std::string WithoutElement(std::string text, const std::string& name) {
    // An element can stand in the file as an empty tag or as a pair, and the form that comes first
    // in the text is the one removed. Both searches need the name directly after the bracket and
    // no attributes, so an element written with attributes is not found.
    const std::size_t empty = text.find("<" + name + "/>\r\n");
    const std::size_t open = text.find("<" + name + ">");
    if (empty != std::string::npos && (open == std::string::npos || empty < open))
        return text.erase(empty, name.size() + 5);
    // EXPECT is used because ASSERT needs a function that returns void. When the element is absent
    // the erase below throws std::out_of_range, so the test fails instead of going on with an
    // unchanged text.
    EXPECT_NE(open, std::string::npos) << name;
    const std::string close = "</" + name + ">\r\n";
    const std::size_t end = text.find(close, open);
    EXPECT_NE(end, std::string::npos) << name;
    return text.erase(open, end + close.size() - open);
}

// Runs of the program in one program folder with an output-profile catalogue (PAL). The
// first run, `pm`, makes and saves projects; later runs open them.
class ProjectFileTest : public ::testing::Test {
protected:
    // The catalogue is written before Init so that the manager finds its output profiles when it
    // starts. Tests that need another frame rate write the catalogue again and then start a new
    // run.
    void SetUp() override {
        test::WriteCatalogue(dir);
        pm.Init(dir.Path());
    }
    // The log path is set through a free function and so outlives the fixture. TearDown runs
    // before the members are destroyed, which resets the path while the folder that holds log.txt
    // still exists.
    void TearDown() override { SetLogFilePath(""); }

    // Starts another manager in the same program folder while the earlier ones are still alive.
    // The vector holds pointers, so a reference returned here stays valid when a later call makes
    // the vector grow; several tests use two or three runs side by side.
    CProjectManager& NextRun() {
        runs.push_back(std::make_unique<CProjectManager>());
        runs.back()->Init(dir.Path());
        return *runs.back();
    }
    // A later run holding a project of its own, "Before", as it stands before an Open.
    CProjectManager& RunWithProject() {
        // The slideshow and its picture are there to be lost: a refused load must leave them and a
        // successful one must replace them. The modified flag is cleared at the end, so a test can
        // tell whether a refused load has touched it.
        CProjectManager& run = NextRun();
        EXPECT_EQ(run.AddSlideshow("Before"), 0);
        EXPECT_EQ(run.GetSlideshow(0)->AddPicture(Picture("before.bmp"), run.GetDefaults()), 0);
        run.ClearModified();
        return run;
    }
    // The path travels through the preferences, because LoadProject takes the file from there.
    // This form passes no report, so messages go to the recorded boxes. A test that wants the
    // report sets the path and calls LoadProject with one itself.
    bool Open(CProjectManager& run, const std::string& path) {
        run.GetPreferences().m_projectFile = path;
        return run.LoadProject();
    }
    // Each text goes into the same p.prg, so a second call replaces the file of the first. Tests
    // that must keep two project files apart choose names of their own.
    bool OpenText(CProjectManager& run, const std::string& text) {
        return Open(run, files.Write("p.prg", text));
    }
    // Saves the first run's project and gives the file's text.
    std::string Save() {
        // An unmodified project is not saved, as SavingNeedsAChangeAndAWritableFileAndSaysSo
        // checks for SaveProject. Setting the flag first lets a test call this several times and
        // get a fresh file each time.
        pm.SetModified();
        EXPECT_TRUE(pm.SaveProjectQuietly());
        return test::ReadFile(ProjectFile());
    }
    // Reads the path anew on each call, so it follows the tests that send the project to another
    // file before saving.
    std::string ProjectFile() const { return pm.GetPreferences().m_projectFile; }
    std::string Picture(const std::string& name) { return test::WritePicture(pictures, name); }

    // Adds the picture with the settings of the first run's defaults and hands back the last
    // picture of the slideshow, which is the new one because pictures are appended.
    std::shared_ptr<CPictureItem> AddPicture(CSlideshow& slideshow, const std::string& name) {
        EXPECT_EQ(slideshow.AddPicture(Picture(name), pm.GetDefaults()), 0) << name;
        return slideshow.GetPicture(slideshow.GetPictureCount() - 1);
    }

    // Two slideshows; the first with two tracks and two pictures, one of which carries every
    // kind of edit record, a turned working copy and adjustments; the second with one picture.
    void MakeFullProject() {
        ASSERT_EQ(pm.AddSlideshow("Trip"), 0);
        CSlideshow& trip = *pm.GetSlideshow(0);
        trip.AddAudio(music.Write("song.mp3", "x"), pm.GetWorkingFolder());
        trip.AddAudio(music.Write("waves.wav", "y"), pm.GetWorkingFolder());
        const auto beach = AddPicture(trip, "beach.bmp");
        // A new picture may draw its transition at random: the tests that rename the hill's
        // Blinds must find it there only.
        beach->GetEffect().SetTransition(std::make_unique<CTransitionWipe>(TransitionParams{2, 1}));
        // Turning the picture makes a working copy apart from the original and leaves an edit
        // record of its own. It is done before the other records are added, so that record has
        // index 0 and the text record index 1. FaceNamesAreReadBackToThirtyCharacters takes the
        // text by that index.
        ASSERT_EQ(beach->RotateLeft(pm.GetWorkingFolder()), 0);
        auto text = std::make_shared<CTextEditRecord>();
        text::LogFont font;
        font.height = -24;
        font.weight = 700;
        font.italic = 1;
        font.SetFaceName("Times New Roman");
        text->SetFont(font, 120, 40);
        // The text has blanks at both ends, characters that are markup in XML and a line break
        // inside. Each is something a writer or reader could escape wrongly, trim or normalise,
        // and Describe would show the difference.
        text->SetText(" Summer <2024> & more \r\nsecond line");
        text->x = 10;
        text->y = -5;
        text->SetColour(0x0080FF);
        beach->AddEditRecord(text, EditRecordKind::Text);
        // No picture named star.png is written to the folder. The record keeps the path and the
        // frame, and the picture that carries it still loads whole, unlike a picture whose own
        // original is missing.
        beach->AddEditRecord(std::make_shared<CImageEditRecord>(pictures / "star.png", 1, 2, 30, 40),
                             EditRecordKind::Image);
        beach->AddEditRecord(std::make_shared<CCropEditRecord>(4, 3, 200, 150), EditRecordKind::Crop);
        // These four kinds carry nothing beyond the kind itself, so the base class is enough and
        // one loop adds them. With the record from the turn, the text, the image and the crop, the
        // picture ends up with eight records.
        for (EditRecordKind kind : {EditRecordKind::RotateRight90, EditRecordKind::Rotate180,
                                    EditRecordKind::FlipHorizontally, EditRecordKind::FlipVertically})
            beach->AddEditRecord(std::make_shared<CEditRecord>(), kind);
        beach->SetAdjustments({0, 12, 3, 0});

        const auto hill = AddPicture(trip, "hill.png");
        // The duration setters take a list of picture indices; this one names index 1, the hill.
        // With 7 + 3 s against the usual 3 + 2 s the two pictures of the slideshow have different
        // lengths, so swapped or forgotten durations change the frame count.
        const int second[] = {1};
        trip.SetPictureDuration(second, 7);
        trip.SetTransitionDuration(second, 3);
        hill->GetEffect().SetMotionKind(2);
        hill->GetEffect().SetMotionEffect(5);
        hill->GetEffect().SetTransition(std::make_unique<CTransitionBlinds>(TransitionParams{1, 6}));
        trip.SetCover(1);

        ASSERT_EQ(pm.AddSlideshow("Home"), 0);
        CSlideshow& home = *pm.GetSlideshow(1);
        const auto garden = AddPicture(home, "garden.bmp");
        garden->GetEffect().SetTransition(std::make_unique<CTransitionWipe>(TransitionParams{2, 1}));
        home.UpdateTimes();
    }

    // Four separate folders: the program's own, then pictures, music and the project files the
    // tests write. Keeping them apart lets a test rename or replace one kind of path in the saved
    // text without hitting another. They are declared before the managers, so they are destroyed
    // after them.
    test::TempFolder dir;
    test::TempFolder pictures;
    test::TempFolder music;
    test::TempFolder files;
    // Collects the message boxes in ui.boxes. They pile up over a test, so a test clears the list
    // just before the call whose messages it wants to check.
    test::RecordingUi ui;
    CProjectManager pm;
    std::vector<std::unique_ptr<CProjectManager>> runs;
};

// Pictures saved under one TV standard and opened while a profile of the other is selected
// count at the selected profile's rate, as its movies will be made, defaults included.
TEST_F(ProjectFileTest, AnOpenedProjectCountsAtTheSelectedProfilesRate) {
    // At 29.97 the 20 s give 599.4 frames, cut to 599. Counting picture by picture would miss that
    // number: cutting 149.85, 149.85 and 299.7 gives 597 and rounding them gives 600. At 25 the
    // same 20 s give exactly 500.
    const struct {
        const char* what;
        int savedUnder;
        const char* selectedRate;
        int standard;
        int frames;
    } cases[] = {
        // Two pictures of 3 + 2 s and one of 6 + 4 s: 20 s.
        {"saved PAL, opened with an NTSC profile", kTvPal, "29.97", kTvNtsc, 599},
        {"saved NTSC, opened with a PAL profile", kTvNtsc, "25", kTvPal, 500},
    };
    ASSERT_EQ(pm.AddSlideshow("Trip"), 0);
    CSlideshow& trip = *pm.GetSlideshow(0);
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) AddPicture(trip, name);
    const int last[] = {2};
    trip.SetPictureDuration(last, 6);
    trip.SetTransitionDuration(last, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous pass leaves its own frame rate in the catalogue, so the default one is put
        // back before the project is saved again.
        test::WriteCatalogue(dir);
        pm.GetDefaults().SetTvStandard(c.savedUnder);
        // Changing the defaults alone would leave the three pictures, added before the loop, under
        // the standard they had. This call carries the new standard over to them, so the saved
        // file holds it for each picture.
        pm.ApplyTvStandardToAllPictures();
        pm.GetPreferences().m_projectFile = files / "standard.prg";
        Save();
        test::ProfileRates rates;
        rates.frameRate = c.selectedRate;
        // The catalogue must be rewritten before NextRun, because the new manager picks its
        // profile up when it starts.
        test::WriteCatalogue(dir, rates);
        CProjectManager& next = NextRun();
        // What the run's preferences file says stands until the project is opened.
        next.GetDefaults().SetTvStandard(c.savedUnder);
        ASSERT_TRUE(Open(next, files / "standard.prg"));
        EXPECT_EQ(next.GetDefaults().GetTvStandard(), c.standard);
        for (const auto& picture : next.GetSlideshow(0)->GetPictures())
            EXPECT_EQ(picture->GetSetting().GetTvStandard(), c.standard);
        EXPECT_EQ(next.GetSlideshow(0)->GetTotalFrames(), c.frames);
        EXPECT_EQ(next.GetTotalFrames(), c.frames);
        // The third picture starts after two pictures of 3 + 2 s, so at 10 s under both standards.
        // Seconds stay as they were and only the frame counts follow the rate.
        EXPECT_EQ(next.GetSlideshow(0)->GetPicture(2)->GetStartSeconds(), 10);
    }
}

TEST_F(ProjectFileTest, AWholeProjectComesBackAsItWasSaved) {
    MakeFullProject();
    const std::string saved = Save();
    EXPECT_FALSE(pm.IsModified());

    CProjectManager& next = NextRun();
    ASSERT_TRUE(Open(next, ProjectFile()));
    // The first run is still alive and unchanged since the save, so it serves as the expected
    // value. Equality includes the folders of each picture's settings, which the second run takes
    // over from the file.
    EXPECT_EQ(Describe(next), Describe(pm));
    EXPECT_EQ(next.GetSlideshowCount(), 2);
    // After a load the last slideshow is the current one, here index 1 of two.
    EXPECT_EQ(next.GetCurrentSlideshowIndex(), 1);
    EXPECT_TRUE(next.IsModified());
    // The loaded durations count: the recount after each picture's settings (Trip: 3 + 2 s
    // for the first picture and 7 + 3 for the second; Home: one picture of 5 s).
    EXPECT_EQ(next.GetTotalFrames(), 125 + 250 + 125);

    // Saved again, only the run's own folders differ.
    next.GetPreferences().m_projectFile = files / "again.prg";
    ASSERT_TRUE(next.SaveProjectQuietly());
    // The two files have different names and yet the same text, so a project file must not hold
    // its own path. A writer that added it would break this comparison.
    EXPECT_EQ(
        test::ReplaceAll(test::ReadFile(files / "again.prg"), next.GetWorkingFolder(), pm.GetWorkingFolder()),
        saved);
}

TEST_F(ProjectFileTest, AOnePictureProjectIsWrittenAsTheGoldenFile) {
    ASSERT_EQ(pm.AddSlideshow("Trip"), 0);
    CSlideshow& trip = *pm.GetSlideshow(0);
    trip.AddAudio(music.Write("song.mp3", "x"), pm.GetWorkingFolder());
    const auto beach = AddPicture(trip, "beach.bmp");
    CPictureEffect& effect = beach->GetEffect();
    // The effect values are set one by one because the expected file is compared byte for byte. A
    // transition left as a new picture gets it could be drawn at random and would not match the
    // golden file.
    effect.SetPictureSeconds(4);
    effect.SetTransitionSeconds(1);
    effect.SetMotionKind(1);
    effect.SetMotionEffect(3);
    effect.SetTransition(std::make_unique<CTransitionClock>(TransitionParams{1, 0}));
    beach->SetAdjustments({0, 12, 0, 0});
    beach->AddEditRecord(std::make_shared<CEditRecord>(), EditRecordKind::FlipHorizontally);

    const std::string golden = test::ReadFile(std::string(MODEL_TEST_DATA) + "/project_one_picture.prg");
    // Stops with a clear failure when the golden file is missing or empty, before the comparison
    // below reports the whole project text as a difference.
    ASSERT_FALSE(golden.empty());
    // The folders are temporary and have other names on each run, so the golden file holds
    // placeholders for them. A new path in the project format needs one of these placeholders in
    // the golden file, or the test passes on no machine.
    std::string expected = test::ReplaceAll(golden, "@PROGRAM@", dir.Path());
    expected = test::ReplaceAll(expected, "@PICTURES@", pictures.Path());
    expected = test::ReplaceAll(expected, "@MUSIC@", music.Path());
    EXPECT_EQ(Save(), expected);
}

TEST_F(ProjectFileTest, SavingNeedsAChangeAndAWritableFileAndSaysSo) {
    MakeFullProject();
    ASSERT_TRUE(pm.SaveProject());
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{"Save to '" + ProjectFile() + "' Success!"});
    const std::string saved = test::ReadFile(ProjectFile());

    // Not modified: nothing is written, nothing is said.
    fs::remove(ProjectFile());
    // The file was removed just before, so a save that wrote anything would bring it back. A
    // refused save returns false just as a failed one does, which means the return value alone
    // does not tell the two apart.
    EXPECT_FALSE(pm.SaveProject());
    EXPECT_FALSE(fs::exists(ProjectFile()));

    // A file that cannot be written: false, no message, the flag stays set.
    ui.boxes.clear();
    // Two ways for a write to fail: the folder of the first path does not exist, and the second
    // path is taken by a folder that is not empty, which a file cannot replace. The folder inside
    // shows afterwards that nothing was cleared away to make room.
    fs::create_directories(files / "taken.prg/inside");
    const std::string blocked[] = {files / "missing/p.prg", files / "taken.prg"};
    for (const std::string& path : blocked) {
        pm.GetPreferences().m_projectFile = path;
        pm.SetModified();
        EXPECT_FALSE(pm.SaveProject()) << path;
        // The flag has to survive a failed save, otherwise the next attempt would be refused as
        // having nothing to write and the changes would be lost without a word.
        EXPECT_TRUE(pm.IsModified());
    }
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(fs::is_directory(files / "taken.prg/inside"));
    for (const auto& entry : fs::directory_iterator(files.Path()))
        EXPECT_EQ(entry.path().filename().string().find("taken.prg."), std::string::npos)
            << "no temporary left";

    // A loaded project counts as modified, so it saves without a change of its own.
    CProjectManager& next = NextRun();
    // The saved text is opened under a new name and saved with no edit in between, which succeeds
    // only because loading sets the modified flag.
    ASSERT_TRUE(Open(next, files.Write("copy.prg", saved)));
    EXPECT_TRUE(next.SaveProject());
}

TEST_F(ProjectFileTest, OptionalAndRequiredElements) {
    MakeFullProject();
    const std::string saved = Save();
    // Elements whose absence is no damage: the load returns true and shows no box, even when the
    // whole list of slideshows is gone.
    for (const char* removed : {"m_strTempFile", "General", "ContrastPos", "velaMenu", "velaslideshows"}) {
        SCOPED_TRACE(removed);
        CProjectManager& run = RunWithProject();
        ui.boxes.clear();
        EXPECT_TRUE(OpenText(run, WithoutElement(saved, removed)));
        EXPECT_TRUE(ui.boxes.empty());
    }

    // A damaged element leaves out what holds it and nothing else; the file is never
    // written over, and the next save gives back every element that was left out.
    struct Case {
        const char* removed;
        // Names expected after the load, in order. Trip is expected first when it loads at all,
        // and the check below relies on this to find its pictures at index 0.
        std::vector<std::string> slideshows;
        std::vector<std::string> tripPictures;  // when Trip is loaded
        bool savedAsRead;                       // the next save writes the damaged text back
    };
    const std::vector<std::string> both = {"Trip", "Home"};
    const std::vector<std::string> all = {"beach.bmp", "hill.png"}, hill = {"hill.png"};
    // The first element of a name is the one removed, so damage inside a picture hits beach.bmp
    // and leaves hill.png. A fault in one edit record, such as a missing FontWeight, costs the
    // whole picture, and a missing name costs the whole slideshow. False in the last column means
    // only that the saved text is not compared.
    const Case cases[] = {
        {"Preference File", both, all, false},  {"Working Path", both, all, false},
        {"Temp Path", both, all, false},        {"OutPut Path", both, all, false},
        {"name", {"Home"}, {}, true},           {"cover index", both, all, false},
        {"originalFileName", both, all, false}, {"strOriginalFile", both, hill, true},
        {"VELA_SETTING", both, hill, true},     {"TextContent", both, hill, true},
        {"FontWeight", both, hill, true},       {"ImageName", both, hill, true},
        {"downright.y", both, hill, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        CProjectManager& run = RunWithProject();
        ui.boxes.clear();
        const std::string damaged = WithoutElement(saved, c.removed);
        const std::string path = files.Write("p.prg", damaged);
        run.GetPreferences().m_projectFile = path;
        ProjectLoadReport report;
        // False does not mean refused here. The intact parts are loaded, the old project is
        // replaced and the project is marked modified; the result only says that the file was
        // damaged. A caller has to read the report to tell this from a refusal.
        EXPECT_FALSE(run.LoadProject(&report));
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_EQ(Names(run), c.slideshows);
        if (c.slideshows.front() == "Trip") {
            std::vector<std::string> kept;
            for (const auto& p : run.GetSlideshow(0)->GetPictures()) kept.push_back(p->GetFileName());
            EXPECT_EQ(kept, c.tripPictures);
        }
        EXPECT_TRUE(run.IsModified());
        const std::string box = report.MessageText();
        EXPECT_NE(box.find(c.removed), std::string::npos) << box;
        EXPECT_NE(box.find("The project file is damaged, so saving writes a new file, '" +
                           run.GetPreferences().m_projectFile + "', and leaves '" + path + "' as it is."),
                  std::string::npos)
            << box;
        // The load has moved the run on to another file name. This is what keeps the next save
        // from overwriting the damaged file, which may be the user's only copy of what was left
        // out.
        EXPECT_NE(run.GetPreferences().m_projectFile, path);
        ASSERT_TRUE(run.SaveProjectQuietly());
        EXPECT_EQ(test::ReadFile(path), damaged);
        if (c.savedAsRead) {
            // The left-out elements were kept as text and go back into their places, so the new
            // file equals the damaged one byte for byte.
            EXPECT_EQ(test::ReadFile(run.GetPreferences().m_projectFile), damaged);
        }
    }
}

TEST_F(ProjectFileTest, BadInputIsRefusedWholeAndLeavesTheProjectAsItWas) {
    MakeFullProject();
    const std::string saved = Save();
    std::string deep;
    for (int i = 0; i < 400; ++i) deep += "<a>";
    // In turn: nothing at all, a text cut in half, a well-formed document with another root, the
    // bytes of a picture, a tag closed by the wrong name, 400 nested elements that are never
    // closed, and a project without its closing root tag. Each has to be refused before the open
    // project is given up.
    const std::string cases[] = {
        "",
        saved.substr(0, saved.size() / 2),
        "<reference>\r\n<VERSION>3.0.6</VERSION>\r\n</reference>\r\n",
        test::ReadFile(pictures / "beach.bmp"),
        "<veladvd><Preference File>x</veladvd>",
        deep,
        test::ReplaceAll(saved, "</veladvd>", ""),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        CProjectManager& run = RunWithProject();
        // The cover picture lies on disk, outside the manager's own state. Its bytes are kept to
        // show that a refused load has not rewritten the files of the project that stays open.
        const std::string cover = test::ReadFile(run.GetSlideshow(0)->GetCoverPicturePath());
        ui.boxes.clear();
        EXPECT_FALSE(OpenText(run, text));
        ASSERT_EQ(ui.boxes.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the text begins with the message and the path. The reason behind it depends on the case
        // and is left free.
        EXPECT_EQ(ui.boxes[0].text.rfind(kCannotSetDoc + "\n'" + files / "p.prg" + "': ", 0), 0u)
            << ui.boxes[0].text;
        EXPECT_EQ(ui.boxes[0].caption, "Open Project");
        EXPECT_EQ(Names(run), std::vector<std::string>{"Before"});
        EXPECT_FALSE(run.IsModified());
        EXPECT_EQ(test::ReadFile(run.GetSlideshow(0)->GetCoverPicturePath()), cover);
    }

    // A file that cannot be opened is refused without a message.
    CProjectManager& run = RunWithProject();
    ui.boxes.clear();
    EXPECT_FALSE(Open(run, files / "missing.prg"));
    // A folder in place of the file is refused as quietly as a missing one. Other things that are
    // no regular file are told; see AProjectFileThatIsAFifoIsRefusedWithTheReason.
    EXPECT_FALSE(Open(run, files.Path()));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(Names(run), std::vector<std::string>{"Before"});
}

TEST_F(ProjectFileTest, DamagedRecordsAreLeftOutAndTheRestLoads) {
    ASSERT_EQ(pm.AddSlideshow("Trip"), 0);
    AddPicture(*pm.GetSlideshow(0), "a.bmp");
    AddPicture(*pm.GetSlideshow(0), "b.bmp");
    const std::string saved = Save();
    const std::string firstSeconds = "<SINGLE_EFFECT_TIME>3</SINGLE_EFFECT_TIME>";
    ASSERT_NE(saved.find(firstSeconds), std::string::npos);
    // Changes the first place where the text occurs, which belongs to a.bmp because it stands
    // first in the file. If the text is not found, replace throws std::out_of_range, so a change
    // of the file format fails the test instead of leaving a case without its damage.
    auto first = [&](const std::string& from, const std::string& to) {
        std::string text = saved;
        return text.replace(text.find(from), from.size(), to);
    };
    struct Case {
        std::string text;
        std::vector<std::string> pictures;  // file names kept in the slideshow "Trip"
    };
    const std::string aPic = "<strOriginalFile>" + pictures / "a.bmp" + "</strOriginalFile>";
    // Values out of range, a missing original and an original that is no picture each cost a.bmp
    // alone. Naming b.bmp twice keeps it once. A bad cover index costs no picture at all, and the
    // slideshow still has a cover afterwards.
    const Case cases[] = {
        {first(firstSeconds, "<SINGLE_EFFECT_TIME>-5</SINGLE_EFFECT_TIME>"), {"b.bmp"}},
        {first(firstSeconds, "<SINGLE_EFFECT_TIME>99999</SINGLE_EFFECT_TIME>"), {"b.bmp"}},
        {first("<TRANSITIO_EFFECT_TIME>2", "<TRANSITIO_EFFECT_TIME>-1"), {"b.bmp"}},
        {first("<SINGLE_EFFECT_ID>20", "<SINGLE_EFFECT_ID>99"), {"b.bmp"}},
        {first("<SINGLE_EFFECT_INIT_TYPE>0", "<SINGLE_EFFECT_INIT_TYPE>7"), {"b.bmp"}},
        {first("<IS_NTSC>1", "<IS_NTSC>5"), {"b.bmp"}},
        {first(aPic, "<strOriginalFile>" + pictures / "gone.bmp" + "</strOriginalFile>"), {"b.bmp"}},
        {first(aPic, "<strOriginalFile>" + music.Write("notes.bmp", "text") + "</strOriginalFile>"),
         {"b.bmp"}},
        {test::ReplaceAll(saved, pictures / "a.bmp", pictures / "b.bmp"), {"b.bmp"}},
        {first("<cover index>0", "<cover index>1000000"), {"a.bmp", "b.bmp"}},
        {first("<cover index>0", "<cover index>-7"), {"a.bmp", "b.bmp"}},
        {first("<cover index>0", "<cover index>zero"), {"a.bmp", "b.bmp"}},
    };
    for (const Case& c : cases) {
        CProjectManager& run = NextRun();
        // The load returns true here, unlike in OptionalAndRequiredElements: an element that is
        // present with an unusable value leaves its picture out, but does not make the file count
        // as damaged.
        ASSERT_TRUE(OpenText(run, c.text)) << c.text;
        ASSERT_EQ(run.GetSlideshowCount(), 1);
        CSlideshow& trip = *run.GetSlideshow(0);
        std::vector<std::string> kept;
        for (const auto& p : trip.GetPictures()) kept.push_back(p->GetFileName());
        EXPECT_EQ(kept, c.pictures) << c.text;
        EXPECT_NE(trip.GetCoverPicture(), nullptr);
        // Each picture kept has 3 + 2 s, which is 125 frames at 25 per second. The count shows
        // that pictures left out take no time in the slideshow.
        EXPECT_EQ(trip.GetTotalFrames(), 125 * static_cast<int>(c.pictures.size()));
    }
}

// A picture's settings are whole decimal numbers in range: any other text is told as -5 is, and
// the picture's element stays as the file has it, for the next save to write back.
TEST_F(ProjectFileTest, SettingNumbersThatDoNotReadWholeAndInRangeAreToldAndKeptAsRead) {
    ASSERT_EQ(pm.AddSlideshow("Trip"), 0);
    AddPicture(*pm.GetSlideshow(0), "a.bmp");
    AddPicture(*pm.GetSlideshow(0), "b.bmp");
    const std::string saved = Save();
    // The number 2^66 is a multiple of 2^64, so a reader that let it wrap would get 0 instead of
    // an error. Likewise -2147483649 is one below the smallest 32-bit int and would wrap to a
    // large positive number. Blanks around a number and a plus sign are accepted; fractions,
    // exponents, hexadecimal and trailing words are not.
    const struct {
        const char* element;
        const char* value;
        bool keeps;  ///< the picture a.bmp is read with it
    } cases[] = {
        {"SINGLE_EFFECT_TIME", "NaN", false},
        {"SINGLE_EFFECT_TIME", "-5", false},
        {"SINGLE_EFFECT_TIME", "73786976294838206464", false},  // 2^66
        {"SINGLE_EFFECT_TIME", "2.5", false},
        {"SINGLE_EFFECT_TIME", "", false},
        {"SINGLE_EFFECT_TIME", "4 s", false},
        {"SINGLE_EFFECT_TIME", " 4 ", true},
        {"SINGLE_EFFECT_TIME", "+4", true},
        {"TRANSITIO_EFFECT_TIME", "1e308", false},
        {"TRANSITIO_EFFECT_TIME", "0x10", false},
        {"TRANSITIO_EFFECT_TIME", "inf", false},
        {"TRANSITIO_EFFECT_TIME", "0", true},
        {"SINGLE_EFFECT_ID", "0x10", false},
        {"SINGLE_EFFECT_INIT_TYPE", "-0.0", false},
        {"IS_NTSC", "1.0", false},
        {"IS_NTSC", "-2147483649", false},
    };
    const std::string a = pictures / "a.bmp";
    for (const auto& c : cases) {
        const std::string value = c.value;
        SCOPED_TRACE(std::string(c.element) + " '" + value + "'");
        const std::string open = std::string("<") + c.element + ">";
        const std::size_t at = saved.find(open);
        ASSERT_NE(at, std::string::npos);
        // The value ends at the next "<", which starts the closing tag, so whatever stands between
        // the tags is replaced, whatever its length. The first such element in the file belongs to
        // a.bmp.
        const std::size_t end = saved.find('<', at + open.size());
        std::string text = saved;
        text.replace(at + open.size(), end - at - open.size(), value);

        CProjectManager& run = NextRun();
        run.GetPreferences().m_projectFile = files.Write("p.prg", text);
        ProjectLoadReport report;
        ASSERT_TRUE(run.LoadProject(&report));
        ASSERT_EQ(run.GetSlideshowCount(), 1);
        CSlideshow& trip = *run.GetSlideshow(0);
        ASSERT_EQ(trip.GetPictureCount(), c.keeps ? 2 : 1);
        // When a.bmp is left out, b.bmp moves up to index 0.
        EXPECT_EQ(trip.GetPicture(0)->GetOriginalPath(), c.keeps ? a : pictures / "b.bmp");
        if (c.keeps) {
            EXPECT_TRUE(report.leftOut.empty());
            continue;
        }
        // The line is the same for each of the elements and values: it names the slideshow and the
        // picture but not the number that failed.
        EXPECT_EQ(report.leftOut, std::vector<std::string>{"Trip: '" + a + "' has settings out of range"});
        // Saving to a second file leaves p.prg alone, so what is read below can only come from
        // this save.
        run.GetPreferences().m_projectFile = files / "again.prg";
        run.SetModified();
        ASSERT_TRUE(run.SaveProjectQuietly());
        // The search includes the start of the closing tag, so a value that was written back with
        // something added behind it does not match.
        EXPECT_NE(test::ReadFile(files / "again.prg").find(open + value + "</"), std::string::npos)
            << "the next save writes the element back as it was read";
    }
}

// The time such a file takes is measured by bench/project_load_bench.
TEST_F(ProjectFileTest, ManyPictureElementsOfAMissingFileAreLeftOutWithABoundedLog) {
    ASSERT_EQ(pm.AddSlideshow("Trip"), 0);
    AddPicture(*pm.GetSlideshow(0), "a.bmp");
    std::string text = Save();
    std::string many;
    const std::string one = "<pic><strOriginalFile>gone.bmp</strOriginalFile></pic>";
    many.reserve(one.size() * 10000);
    for (int i = 0; i < 10000; ++i) many += one;
    // The 10000 elements go in front of the real picture, so the load has to get through all of
    // them before it reaches the one that counts.
    text.insert(text.find("<pic>"), many);

    CProjectManager& run = NextRun();
    ASSERT_TRUE(OpenText(run, text));
    EXPECT_EQ(run.GetSlideshow(0)->GetPictureCount(), 1);
    const std::string log = test::ReadFile(dir / "log.txt");
    EXPECT_NE(log.find("Left out 10000 pictures of the slideshow Trip"), std::string::npos);
    std::size_t named = 0;
    // Counts how often the missing name occurs in the log. One summary line gives the full number,
    // so naming the files one by one can stop at the limit; without it a broken project could fill
    // the disk with its log.
    for (std::size_t at = log.find("gone.bmp"); at != std::string::npos; at = log.find("gone.bmp", at + 1))
        ++named;
    EXPECT_LE(named, ProjectLoadReport::kLinesKept + 1) << "the log names a bounded number of them";
}

TEST_F(ProjectFileTest, SlideshowsFollowTheNameRulesAndPicturelessOnesGo) {
    ASSERT_EQ(pm.AddSlideshow("Trip"), 0);
    AddPicture(*pm.GetSlideshow(0), "a.bmp");
    const std::string saved = Save();
    // Cuts out the single slideshow element as text, from its opening tag to the end of the list.
    // Variants of it can then be put back in any number and order.
    const std::size_t from = saved.find("<slideshow>"), to = saved.find("</velaslideshows>");
    const std::string slideshow = saved.substr(from, to - from);
    auto named = [&](const std::string& name) {
        return test::ReplaceAll(slideshow, "<name>Trip</name>", "<name>" + name + "</name>");
    };
    const std::string missing = test::ReplaceAll(slideshow, pictures / "a.bmp", pictures / "gone.bmp");

    std::string many;
    for (int i = 0; i < 60; ++i) many += named("S" + std::to_string(i));
    // Of seven elements three remain. The second Trip is a duplicate, the empty name is refused
    // and the last one has no picture that loads. The two long names are both cut to 15
    // characters, "A name of twent", and so the second of them is a duplicate as well.
    const std::string lists = named("Trip") + named("Trip") + named("A/B") + named("") +
                              named("A name of twenty chars") + named("A name of twenty") + missing;
    CProjectManager& run = NextRun();
    ui.boxes.clear();
    ASSERT_TRUE(OpenText(run, test::ReplaceAll(saved, slideshow, lists)));
    EXPECT_EQ(Names(run), (std::vector<std::string>{"Trip", "A/B", "A name of twent"}));
    EXPECT_EQ(run.GetCurrentSlideshowIndex(), 2);

    // Sixty valid slideshows against a limit of 50. The boxes were cleared before the first load
    // and not since, so the single text expected below also shows that the first load raised no
    // box and that the limit is told once, not for each of the ten left over.
    ASSERT_TRUE(OpenText(run, test::ReplaceAll(saved, slideshow, many)));
    EXPECT_EQ(run.GetSlideshowCount(), CProjectManager::kMaxSlideshows);
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{"get to Max slideshow count 50!"});

    // A file whose slideshows are all left out still loads. The project is then empty and the
    // current index is -1, a state callers must be ready for after a load that returned true.
    ASSERT_TRUE(OpenText(run, test::ReplaceAll(saved, slideshow, missing)));
    EXPECT_EQ(run.GetSlideshowCount(), 0);
    EXPECT_EQ(run.GetCurrentSlideshowIndex(), -1);
}

TEST_F(ProjectFileTest, ALoadNamesWhatItLeftOutAndKeepsNamesThatCannotBeFileNames) {
    ASSERT_EQ(pm.AddSlideshow("Trip"), 0);
    AddPicture(*pm.GetSlideshow(0), "a.bmp");
    AddPicture(*pm.GetSlideshow(0), "b.bmp");
    AddPicture(*pm.GetSlideshow(0), "c.bmp");
    ASSERT_EQ(pm.AddSlideshow("Gone"), 0);
    AddPicture(*pm.GetSlideshow(1), "d.bmp");
    std::string text = test::ReplaceAll(Save(), "<name>Trip</name>", "<name>Summer/Winter</name>");
    // Opening a FIFO for reading blocks until somebody writes to it, and a device such as the zero
    // device has no end. A load that opened either like a picture would hang, so the type of file
    // has to be checked first.
    const std::string fifo = test::MakeFifo(pictures / "fifo.bmp");
    const std::string zero = test::MakeZeroDeviceLink(pictures / "zero.bmp");
    text = test::ReplaceAll(text, pictures / "b.bmp", fifo);
    text = test::ReplaceAll(text, pictures / "c.bmp", zero);
    text = test::ReplaceAll(text, pictures / "d.bmp", pictures / "missing.bmp");

    CProjectManager& run = NextRun();
    run.GetPreferences().m_projectFile = files.Write("p.prg", text);
    ProjectLoadReport report;
    // The load runs under the guard for the FIFO, so that a load which does open it does not hold
    // up the whole test program.
    ASSERT_TRUE(test::CallGuardedAgainstFifo(fifo, [&] { return run.LoadProject(&report); }));
    EXPECT_EQ(Names(run), std::vector<std::string>{"Summer/Winter"});
    ASSERT_EQ(run.GetSlideshow(0)->GetPictureCount(), 1);
    // Three pictures and the slideshow Gone make four: a slideshow that loses its last picture is
    // counted and named in addition to the picture.
    EXPECT_EQ(report.leftOutCount, 4u);
    EXPECT_EQ(report.leftOut,
              (std::vector<std::string>{
                  "Summer/Winter: '" + fifo + "' is not a regular file (a FIFO)",
                  "Summer/Winter: '" + zero + "' is not a regular file (a device)",
                  "Gone: cannot open '" + pictures / "missing.bmp" + "': No such file or directory",
                  "the slideshow 'Gone': none of its pictures could be loaded",
              }));
    const std::string box = report.MessageText();
    // The line break in front of the search text makes sure that each entry starts a line of its
    // own in the box.
    for (const std::string& line : report.leftOut) EXPECT_NE(box.find("\n" + line), std::string::npos) << box;
    const std::string log = test::ReadFile(dir / "log.txt");
    EXPECT_NE(log.find("Loading the project: " + report.leftOut[0]), std::string::npos) << log;

    // The name stays the slideshow's; its files are named safely inside the temp folder.
    CSlideshow& kept = *run.GetSlideshow(0);
    // The slash in the name must not act as a folder separator. The files carry "Summer_Winter~"
    // instead and lie directly in the temp folder. In the cover's file name this follows the
    // prefix "cover_", hence position 6; in the joined audio's it stands at 0.
    const std::string temp = run.GetDefaults().GetTempFolder();
    for (const std::string& path : {kept.GetCoverPicturePath(), kept.GetJoinedAudioFile()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(temp));
        EXPECT_EQ(fs::path(path).filename().string().find("Summer_Winter~"),
                  path.find("cover_") == std::string::npos ? 0u : 6u);
    }
    EXPECT_TRUE(fs::is_regular_file(kept.GetCoverPicturePath()));
    // The next save keeps the slideshow under its own name.
    run.GetPreferences().m_projectFile = files / "again.prg";
    ASSERT_TRUE(run.SaveProjectQuietly());
    EXPECT_NE(test::ReadFile(files / "again.prg").find("<name>Summer/Winter</name>"), std::string::npos);

    // A long list shows its first lines and counts the rest.
    ProjectLoadReport many;
    // The list holds the first entries and leftOutCount the true total, which may be larger. The
    // box shows 15 lines, 0 to 14, and takes the rest from the count: 200 - 15 = 185, not the 25
    // that the list alone would give.
    for (int i = 0; i < 40; ++i) many.leftOut.push_back("line " + std::to_string(i));
    many.leftOutCount = 200;
    const std::string longBox = many.MessageText();
    EXPECT_NE(longBox.find("\nline 14\n... and 185 more (see the log)"), std::string::npos) << longBox;
    EXPECT_EQ(ProjectLoadReport{}.MessageText(), "");
}

TEST_F(ProjectFileTest, AProjectFileThatIsAFifoIsRefusedWithTheReason) {
    CProjectManager& run = RunWithProject();
    const std::string before = Describe(run);
    run.GetPreferences().m_projectFile = test::MakeFifo(files / "p.prg");
    ProjectLoadReport report;
    EXPECT_FALSE(test::CallGuardedAgainstFifo(files / "p.prg", [&] { return run.LoadProject(&report); }));
    // The whole description is compared, so the refused load must have left pictures, settings and
    // folders alike.
    EXPECT_EQ(Describe(run), before);
    EXPECT_EQ(report.MessageText(),
              "Can not open the project file: '" + files / "p.prg" + "' is not a regular file (a FIFO)");
    // A file that is not there is not told.
    run.GetPreferences().m_projectFile = files / "missing.prg";
    // The same report is passed again and comes back empty, so a load clears what an earlier one
    // left in it.
    EXPECT_FALSE(run.LoadProject(&report));
    EXPECT_EQ(report.MessageText(), "");
}

TEST_F(ProjectFileTest, TheReaderIsLenientWhereThePartsAllowIt) {
    MakeFullProject();
    const std::string saved = Save();
    CProjectManager& run = NextRun();

    // A child of another name between the edit records is passed over.
    ASSERT_TRUE(
        OpenText(run, test::ReplaceAll(saved, "<Crop>", "<Sticker>\r\n<x>1</x>\r\n</Sticker>\r\n<Crop>")));
    EXPECT_EQ(Describe(run), Describe(pm));

    // A second velaslideshows element adds its slideshows.
    const std::size_t from = saved.find("<velaslideshows>"), to = saved.find("<velaMenu");
    // The names get a prefix because a second slideshow of the same name would be left out as a
    // duplicate, and then nothing would show whether the second list was read.
    const std::string second = test::ReplaceAll(saved.substr(from, to - from), "<name>", "<name>More");
    ASSERT_TRUE(OpenText(run, test::ReplaceAll(saved, "<velaMenu", second + "<velaMenu")));
    EXPECT_EQ(Names(run), (std::vector<std::string>{"Trip", "Home", "MoreTrip", "MoreHome"}));

    // UTF-16 with its byte-order mark reads like the text itself.
    std::string utf16 = "\xFF\xFE";
    // The mark in front announces the low byte first, so each character is followed by a zero
    // byte. This simple widening is right for ASCII text, which is what the saved project holds
    // here.
    for (char c : saved) utf16 += {c, '\0'};
    ASSERT_TRUE(OpenText(run, utf16));
    EXPECT_EQ(Describe(run), Describe(pm));

    // A Random transition stored for a picture becomes a concrete one.
    std::string random = saved;
    const std::size_t blinds = random.find("<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_BLIND\"");
    ASSERT_NE(blinds, std::string::npos);
    // The closing tag and its line end are 30 characters: 25 for the name, 3 for the brackets and
    // the slash, 2 for the line end. The replacement brings its own line end, so the lines around
    // it stay as they are.
    const std::size_t end = random.find("</TRANSITION_EFFECT_SETTING>\r\n", blinds) + 30;
    random.replace(blinds, end - blinds,
                   "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_RANDOM\"/>\r\n");
    ASSERT_TRUE(OpenText(run, random));
    // The hill is picture 1 and the only one with Blinds, so it is the picture that got the Random
    // transition. Which concrete type it receives is left to chance, so the test asks only whether
    // it is one.
    EXPECT_TRUE(
        IsConcreteTransitionType(run.GetSlideshow(0)->GetPicture(1)->GetEffect().GetTransition().GetType()));
}

TEST_F(ProjectFileTest, FaceNamesAreReadBackToThirtyCharacters) {
    MakeFullProject();
    const auto text =
        std::dynamic_pointer_cast<CTextEditRecord>(pm.GetSlideshow(0)->GetPicture(0)->GetEditRecords()[1]);
    ASSERT_NE(text, nullptr);
    const std::string full = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde";
    ASSERT_EQ(full.size(), 31u);
    // The name is put straight into the record, past SetFont, so that all 31 characters reach the
    // file. The writer keeps them and it is the reader that cuts to 30.
    text->faceName = full;
    EXPECT_NE(Save().find("<FontName>" + full + "</FontName>"), std::string::npos);

    CProjectManager& run = NextRun();
    ASSERT_TRUE(Open(run, ProjectFile()));
    const auto read =
        std::dynamic_pointer_cast<CTextEditRecord>(run.GetSlideshow(0)->GetPicture(0)->GetEditRecords()[1]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->faceName, full.substr(0, 30));
    text::LogFont expected;
    expected.height = -24;
    expected.weight = 700;
    expected.italic = 1;
    expected.SetFaceName(full.substr(0, 30));
    EXPECT_EQ(read->font, expected) << "the rest of the font description is cleared";
}

TEST_F(ProjectFileTest, TheRunKeepsItsPreferencesFileAndTakesTheProjectsFolders) {
    MakeFullProject();
    std::string saved = Save();
    const test::TempFolder other;
    const std::string theirs = other.Write("referenceFile.xml", "their preferences");
    // The file now names a preferences file of somebody else. Its content is plain words, so the
    // check further down that it is unchanged shows whether the load wrote to it.
    saved = test::ReplaceAll(saved, "<Preference File>" + dir / "referenceFile.xml",
                             "<Preference File>" + theirs);
    // Puts other folders in place of the three the project was saved with. Each search starts with
    // the opening tag, so replacing the working folder does not disturb the temp and output paths,
    // although both begin with the same folder.
    auto withFolders = [&](const std::string& working, const std::string& temp, const std::string& output) {
        std::string text =
            test::ReplaceAll(saved, "<Working Path>" + pm.GetWorkingFolder(), "<Working Path>" + working);
        text = test::ReplaceAll(text, "<Temp Path>" + pm.GetWorkingFolder() + "/temp", "<Temp Path>" + temp);
        return test::ReplaceAll(text, "<OutPut Path>" + pm.GetWorkingFolder() + "/Output",
                                "<OutPut Path>" + output);
    };

    // Folders the program made (an earlier run's working and temp folders) and an output
    // folder that can be written are used as they are.
    {
        // The object goes out of scope before the project is opened, as it would at the end of a
        // run. The folders have to be recognised as the program's own afterwards, so the proof
        // must lie on disk and not in the object.
        OwnedFolders earlierRun;
        ASSERT_TRUE(earlierRun.Create(other / "work"));
        ASSERT_TRUE(earlierRun.Create(other / "work/temp"));
    }
    fs::create_directory(other / "out");
    CProjectManager& run = NextRun();
    const std::string own = run.GetWorkingFolder();
    // The number of runs is kept in the preferences file, so it shows which file a load went back
    // to: one more than before means the run's own file was read again.
    const int runs = run.GetPreferences().m_runTimes;
    ProjectLoadReport report;
    run.GetPreferences().m_projectFile =
        files.Write("p.prg", withFolders(other / "work", other / "work/temp", other / "out"));
    ASSERT_TRUE(run.LoadProject(&report));
    EXPECT_EQ(report.MessageText(), "");
    EXPECT_EQ(test::ReadFile(theirs), "their preferences");
    EXPECT_EQ(run.GetPreferences().m_preferencesFile, dir / "referenceFile.xml");
    EXPECT_EQ(run.GetPreferences().m_runTimes, runs + 1) << "the run's own file is read again";
    EXPECT_EQ(run.GetWorkingFolder(), other / "work");
    EXPECT_EQ(run.GetDefaults().GetTempFolder(), other / "work/temp");
    EXPECT_EQ(run.GetDefaults().GetOutputFolder(), other / "out");
    EXPECT_TRUE(fs::is_regular_file(run.GetSlideshow(0)->GetCoverPicturePath()));
    EXPECT_EQ(fs::path(run.GetSlideshow(0)->GetCoverPicturePath()).parent_path(),
              fs::path(other / "work/temp"));
    EXPECT_FALSE(fs::exists(own)) << "the run's empty working folder is not left behind";

    // A temp folder that is not the program's own, and folders on a drive that is gone, are
    // not used and not made: the project goes on in the folders it had, and says so.
    other.Write("mine/letter.txt", "x");
    CProjectManager& next = NextRun();
    // The folder is noted before the load, because the fallback is the run's own folder and the
    // report is expected to name it.
    const std::string nextOwn = next.GetWorkingFolder();
    next.GetPreferences().m_projectFile =
        files.Write("q.prg", withFolders(other / "gone/work", other / "mine", other / "gone/out"));
    // Refusing all three folders does not fail the load. Each refusal is a line in the report that
    // gives the reason and the folder used in its place.
    ASSERT_TRUE(next.LoadProject(&report));
    EXPECT_EQ(next.GetWorkingFolder(), nextOwn);
    EXPECT_EQ(next.GetDefaults().GetTempFolder(), nextOwn + "/temp");
    EXPECT_EQ(next.GetDefaults().GetOutputFolder(), nextOwn + "/Output");
    EXPECT_TRUE(fs::is_directory(nextOwn + "/temp"));
    EXPECT_FALSE(fs::exists(other / "gone"));
    EXPECT_EQ(report.leftOut,
              (std::vector<std::string>{
                  "the working folder '" + other / "gone/work" +
                      "' cannot be used (it does not exist); the project uses '" + nextOwn + "'",
                  "the temp folder '" + other / "mine" +
                      "' cannot be used (it is not a folder the program made); the project uses '" + nextOwn +
                      "/temp'",
                  "the output folder '" + other / "gone/out" +
                      "' cannot be used (it does not exist); the project uses '" + nextOwn + "/Output'",
              }));
    EXPECT_TRUE(fs::exists(other / "mine/letter.txt"));

    // The turned copy is read where the file says; a copy that is gone leaves the original.
    const auto beach = next.GetSlideshow(0)->GetPicture(0);
    // The turned copy lies in the working folder of the first run, which still exists. Its path
    // comes from the picture's own element, so refusing the project's folders does not affect it.
    EXPECT_EQ(beach->GetWorkingCopyPath(), pm.GetSlideshow(0)->GetPicture(0)->GetWorkingCopyPath());
    fs::remove(beach->GetWorkingCopyPath());
    ASSERT_TRUE(Open(next, next.GetPreferences().m_projectFile));
    EXPECT_EQ(next.GetSlideshow(0)->GetPicture(0)->GetWorkingCopyPath(), pictures / "beach.bmp");
}

// A saved project opened by a later run works in the project's own folders: its movies go to
// the output folder the project keeps, and the new run leaves no empty working folder.
TEST_F(ProjectFileTest, AReopenedProjectExportsIntoItsOwnOutputFolder) {
    MakeFullProject();
    const test::TempFolder movies;
    pm.GetDefaults().SetOutputFolder(movies / "chosen");
    fs::create_directory(movies / "chosen");
    Save();

    CProjectManager& run = NextRun();
    const std::string own = run.GetWorkingFolder();
    // Makes sure the folder existed before the load; without this the check that it is gone
    // afterwards would prove nothing.
    ASSERT_TRUE(fs::is_directory(own));
    ASSERT_TRUE(Open(run, ProjectFile()));
    run.ApplyOutputProfileNames();
    EXPECT_EQ(run.GetSlideshow(0)->GetVideoOutputPath(), movies / "chosen/Trip.mpg");
    EXPECT_EQ(run.GetSlideshow(1)->GetVideoOutputPath(), movies / "chosen/Home.mpg");
    EXPECT_EQ(run.GetWorkingFolder(), pm.GetWorkingFolder());
    EXPECT_EQ(run.GetDefaults().GetTempFolder(), pm.GetDefaults().GetTempFolder());
    EXPECT_FALSE(fs::exists(own));
    run.GetPreferences().UpdateProjectFileName();
    run.RemoveUnsavedProjectFolders();
    // The run works in a folder it did not make itself. Its clean-up must go by who made the
    // folder and not by which one is in use, or it would delete the working copies of a saved
    // project.
    EXPECT_TRUE(fs::is_directory(pm.GetWorkingFolder())) << "folders of another run are never removed";
}

// A project file beyond what any project needs is refused with the reason before it takes
// the memory it would cost, and the open project stays as it was.
TEST_F(ProjectFileTest, AProjectFileBeyondTheBoundsIsRefusedWithTheReason) {
    MakeFullProject();
    const std::string saved = Save();
    CProjectManager& run = RunWithProject();
    const std::string before = Describe(run);

    // Larger than any file the program writes (sparse: it costs no disk).
    const std::string huge = files.Write("huge.prg", saved);
    // One byte over the bound is enough. The file still begins with a valid project, so its size
    // is the only reason to refuse it.
    fs::resize_file(huge, kMaxXmlFileBytes + 1);
    ProjectLoadReport report;
    run.GetPreferences().m_projectFile = huge;
    EXPECT_FALSE(run.LoadProject(&report));
    EXPECT_EQ(report.MessageText(), "Can not open the project file: '" + huge +
                                        "' is larger than 256 MB, more than any file the program writes");
    EXPECT_EQ(Describe(run), before);

    // More elements than a document may hold: a bound lowered to this project's size.
    struct RestoreBound {
        // The limit is static and applies to the whole test program. Setting it back in a
        // destructor covers each way out of the test, so a failure here cannot make the documents
        // of later tests too large.
        ~RestoreBound() { CXmlDocument::SetElementLimitForTesting(0); }
    } restore;
    int elements = 0;
    // Counts opening and empty tags by taking each "<" that is not followed by a slash. This is
    // exact because a "<" in a text, as in the caption of the beach picture, is written escaped.
    for (std::size_t at = saved.find('<'); at != std::string::npos; at = saved.find('<', at + 1))
        if (saved[at + 1] != '/') ++elements;
    CXmlDocument::SetElementLimitForTesting(elements - 1);
    ui.boxes.clear();
    const std::string many = files.Write("many.prg", saved);
    EXPECT_FALSE(Open(run, many));
    EXPECT_EQ(test::BoxTexts(ui), std::vector<std::string>{kCannotSetDoc + "\n'" + many +
                                                           "': it is no XML document the program reads (the "
                                                           "document holds more than " +
                                                           std::to_string(elements - 1) + " elements)"});
    EXPECT_EQ(Describe(run), before);
    // The bound itself is allowed: with the limit at the exact number of elements the same file
    // loads, and with one less it was refused.
    CXmlDocument::SetElementLimitForTesting(elements);
    EXPECT_TRUE(Open(run, many)) << "a file at the bound loads";
}

// A project sent by someone else names folders of its own: none of them is made or written
// into unless the program made it or, for the movies, it is a folder the user can write.
TEST_F(ProjectFileTest, AProjectFileNeverChoosesWhereTheProgramWrites) {
    MakeFullProject();
    const std::string saved = Save();
    const test::TempFolder scratch;
    const std::string notAFolder = scratch.Write("movies", "a file of the user's");
    auto withFolders = [&](const std::string& working, const std::string& temp, const std::string& output) {
        std::string text =
            test::ReplaceAll(saved, "<Working Path>" + pm.GetWorkingFolder(), "<Working Path>" + working);
        text = test::ReplaceAll(text, "<Temp Path>" + pm.GetWorkingFolder() + "/temp", "<Temp Path>" + temp);
        return test::ReplaceAll(text, "<OutPut Path>" + pm.GetWorkingFolder() + "/Output",
                                "<OutPut Path>" + output);
    };
    CProjectManager& run = NextRun();
    const std::string own = run.GetWorkingFolder();
    ProjectLoadReport report;
    // Three folders, each unusable for another reason: the root folder exists but is not the
    // program's, the temp folder does not exist, and the output path is a file. The three lines
    // expected below must tell these reasons apart.
    run.GetPreferences().m_projectFile =
        files.Write("sent.prg", withFolders("/", scratch / "temp", notAFolder));
    ASSERT_TRUE(run.LoadProject(&report));
    EXPECT_EQ(report.leftOut,
              (std::vector<std::string>{
                  "the working folder '/' cannot be used (it is not a folder the program made); the project "
                  "uses '" +
                      own + "'",
                  "the temp folder '" + scratch / "temp" +
                      "' cannot be used (it does not exist); the project uses '" + own + "/temp'",
                  "the output folder '" + notAFolder +
                      "' cannot be used (it is not a folder); the project uses '" + own + "/Output'",
              }));
    EXPECT_EQ(run.GetWorkingFolder(), own);
    EXPECT_EQ(run.GetDefaults().GetTempFolder(), own + "/temp");
    EXPECT_EQ(run.GetDefaults().GetOutputFolder(), own + "/Output");
    EXPECT_EQ(fs::path(run.GetSlideshow(0)->GetCoverPicturePath()).parent_path(), fs::path(own + "/temp"));
    EXPECT_FALSE(fs::exists(scratch / "temp"));
    EXPECT_EQ(test::ReadFile(notAFolder), "a file of the user's");
    // The root folder must stay without the program's marker file; looking for it shows that the
    // path was turned down before anything was written there.
    EXPECT_FALSE(fs::exists("/.saved-projects"));

    // A working folder the user chose in the settings carries no mark, but the temp folder
    // the program made inside it does; an output folder only the system may write is refused.
    fs::create_directory(scratch / "chosen");
    {
        // Only the temp folder is made through OwnedFolders. The working folder around it was made
        // by plain means and is accepted for the sake of what it contains.
        OwnedFolders earlierRun;
        ASSERT_TRUE(earlierRun.Create(scratch / "chosen/temp"));
    }
    const std::string locked = scratch / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    CProjectManager& next = NextRun();
    const std::string nextOwn = next.GetWorkingFolder();
    next.GetPreferences().m_projectFile =
        files.Write("chosen.prg", withFolders(scratch / "chosen", scratch / "chosen/temp", locked));
    ASSERT_TRUE(next.LoadProject(&report));
    EXPECT_EQ(next.GetWorkingFolder(), scratch / "chosen");
    EXPECT_EQ(next.GetDefaults().GetTempFolder(), scratch / "chosen/temp");
    // Permission bits do not hold back the superuser, so under root the locked folder can be
    // written and would be accepted. The checks that expect a refusal run only for an ordinary
    // user.
    if (::geteuid() != 0) {
        EXPECT_EQ(next.GetDefaults().GetOutputFolder(), nextOwn + "/Output");
        EXPECT_EQ(report.leftOut,
                  (std::vector<std::string>{"the output folder '" + locked +
                                            "' cannot be used (it cannot be written (Permission "
                                            "denied)); the project uses '" +
                                            next.GetDefaults().GetOutputFolder() + "'"}));
    }
    // The write permission is given back so that the temporary folder can be removed with its
    // contents at the end of the test.
    fs::permissions(locked, fs::perms::owner_all);

    // Folders the program made, in a run of another user's: they carry the mark, but this
    // user cannot write them.
    if (::geteuid() != 0) {
        const std::string theirs = scratch / "theirs";
        {
            OwnedFolders otherRun;
            ASSERT_TRUE(otherRun.Create(theirs));
            ASSERT_TRUE(otherRun.Create(theirs + "/temp"));
        }
        // Folders of another user cannot be made from a test, so the program's own are stripped of
        // their write permission instead. The mark stays in place, which shows that the mark alone
        // is not enough.
        for (const std::string& folder : {theirs + "/temp", theirs})
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        CProjectManager& last = NextRun();
        const std::string lastOwn = last.GetWorkingFolder();
        // The output folder is one that can be written, so the report is expected to hold two
        // lines and none about the output.
        last.GetPreferences().m_projectFile =
            files.Write("theirs.prg", withFolders(theirs, theirs + "/temp", scratch / "chosen"));
        ASSERT_TRUE(last.LoadProject(&report));
        EXPECT_EQ(last.GetWorkingFolder(), lastOwn);
        EXPECT_EQ(last.GetDefaults().GetTempFolder(), lastOwn + "/temp");
        EXPECT_EQ(report.leftOut,
                  (std::vector<std::string>{
                      "the working folder '" + theirs +
                          "' cannot be used (it cannot be written (Permission denied)); the project uses '" +
                          lastOwn + "'",
                      "the temp folder '" + theirs + "/temp" +
                          "' cannot be used (it cannot be written (Permission denied)); the project uses '" +
                          lastOwn + "/temp'"}));
        for (const std::string& folder : {theirs, theirs + "/temp"})
            fs::permissions(folder, fs::perms::owner_all);
    }
}

// Opening a project removes what a killed export of it left unfinished in its output and temp
// folders, and nothing of the user's there, however it looks.
TEST_F(ProjectFileTest, OpeningAProjectRemovesWhatAKilledExportLeftUnfinished) {
    MakeFullProject();
    const test::TempFolder movies;
    pm.GetDefaults().SetOutputFolder(movies.Path());
    Save();
    const std::string mark(sys::kReplacementMark);
    const std::string temp = pm.GetDefaults().GetTempFolder();
    // The temp folder belongs to the first run and not to a TempFolder object, so files are put
    // there by hand. The stream is a temporary and is closed at the end of its statement, before
    // the path is returned.
    auto writeTo = [](const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    // The names carry the form of an unfinished replacement: a dot, the target's name, the mark,
    // six characters and .tmp. The movie of Party goes too, although the project has no slideshow
    // of that name. The last entry has the older form, a .part with a number, which is taken in
    // the temp folder.
    const std::string unfinished[] = {
        movies.Write(".Trip.mpg." + mark + "-Ab3xQ9.tmp", "an unfinished movie"),
        movies.Write(".Party.mpg." + mark + "-Zz9yY8.tmp", "another"),
        writeTo(temp + "/.Trip_0_song.mp2." + mark + "-Cd4yR0.tmp", "an unfinished piece"),
        writeTo(temp + "/Trip_1_song.mp2.part4242", "an earlier version's unfinished piece")};
    // Near misses that must stay: a .part without a number in the output folder, a name without
    // the leading dot, and one with a character behind .tmp. Loosening the match in any of these
    // ways would delete a user's file.
    const std::string users[] = {movies.Write("Trip.mpg.part", "the user's"),
                                 movies.Write("Trip.mpg." + mark + "-Ab3xQ9.tmp", "the user's"),
                                 movies.Write(".Trip.mpg." + mark + "-Ab3xQ9.tmp~", "the user's")};
    const std::string notes = movies.Write("notes.txt", "the user's notes");
    const std::string link = movies / (".notes.txt." + mark + "-Lk0000.tmp");
    // The link has exactly the name of a leftover but is no regular file. Both the link and the
    // notes it points to must remain.
    fs::create_symlink(notes, link);

    CProjectManager& run = NextRun();
    run.GetPreferences().m_projectFile = ProjectFile();
    ASSERT_TRUE(run.LoadProject());
    // The clean-up looks into the project's folders, so the test first makes sure that the run has
    // taken over the output folder. Otherwise a failure below could come from a refused folder.
    ASSERT_EQ(run.GetDefaults().GetOutputFolder(), movies.Path());
    for (const std::string& path : unfinished) EXPECT_FALSE(fs::exists(path)) << path;
    for (const std::string& path : users) EXPECT_EQ(test::ReadFile(path), "the user's") << path;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::ReadFile(notes), "the user's notes");
}

// The pictures of a removable drive that is not plugged in are kept in the file: a save
// writes them back as they were, and once the drive is back they load again.
TEST_F(ProjectFileTest, AnUnpluggedFolderComesBackWhole) {
    const test::TempFolder drive;
    const std::string usb = drive / "usb";
    fs::create_directory(usb);
    ASSERT_EQ(pm.AddSlideshow("Local"), 0);
    AddPicture(*pm.GetSlideshow(0), "home.bmp");
    ASSERT_EQ(pm.AddSlideshow("Drive"), 0);
    ASSERT_EQ(pm.AddSlideshow("Mixed"), 0);
    auto onDrive = [&](const std::string& name) {
        return test::WritePicture(usb + "/" + name, test::SolidRaster(8, 6, test::kBlue),
                                  image::kImageTypeBmp);
    };
    for (const char* name : {"a.bmp", "b.bmp"})
        ASSERT_EQ(pm.GetSlideshow(1)->AddPicture(onDrive(name), pm.GetDefaults()), 0);
    AddPicture(*pm.GetSlideshow(2), "local.bmp");
    ASSERT_EQ(pm.GetSlideshow(2)->AddPicture(onDrive("c.bmp"), pm.GetDefaults()), 0);
    AddPicture(*pm.GetSlideshow(2), "after.bmp");
    // The cover is the third picture. While c.bmp is missing only two are loaded, so index 2 has
    // no counterpart in memory, yet the save below has to write it as it was.
    pm.GetSlideshow(2)->SetCover(2);
    const std::string saved = Save();
    const std::string before = Describe(pm);

    // Renaming the folder makes the paths in it fail to open, as they do when the drive is
    // unplugged, while the pictures remain to be brought back later.
    fs::rename(usb, drive / "unplugged");
    CProjectManager& run = NextRun();
    run.GetPreferences().m_projectFile = ProjectFile();
    ProjectLoadReport report;
    ASSERT_TRUE(run.LoadProject(&report));
    EXPECT_EQ(Names(run), (std::vector<std::string>{"Local", "Mixed"}));
    EXPECT_EQ(run.GetSlideshow(1)->GetPictureCount(), 2);
    const std::string box = report.MessageText();
    EXPECT_NE(box.find("Drive: cannot open '" + usb + "/a.bmp': No such file or directory"),
              std::string::npos)
        << box;
    EXPECT_NE(box.find("the slideshow 'Drive': none of its pictures could be loaded"), std::string::npos);
    EXPECT_NE(
        box.find("What was left out is kept: saving the project writes it back into the file as it was"),
        std::string::npos);
    // Nothing changed, Exit, "Yes" to the save question.
    ASSERT_TRUE(run.SaveProjectQuietly());
    // Byte equality covers the slideshow that was not loaded at all, the picture missing from the
    // middle of another and the cover index that counts it.
    EXPECT_EQ(test::ReadFile(ProjectFile()), saved);

    // The user changes the mixed slideshow: what was kept stays in its place among the rest.
    CSlideshow& mixed = *run.GetSlideshow(1);
    const int first[] = {0};
    // In this run index 1 is Mixed, as Drive is not loaded. The change forces the slideshow to be
    // written anew, so the kept element of c.bmp has to be fitted in between its neighbours.
    mixed.SetPictureDuration(first, 9);
    run.SetModified();
    ASSERT_TRUE(run.SaveProjectQuietly());

    fs::rename(drive / "unplugged", usb);
    CProjectManager& back = NextRun();
    ASSERT_TRUE(Open(back, ProjectFile()));
    EXPECT_EQ(Names(back), (std::vector<std::string>{"Local", "Drive", "Mixed"}));
    std::vector<std::string> order;
    for (const auto& p : back.GetSlideshow(2)->GetPictures()) order.push_back(p->GetFileName());
    EXPECT_EQ(order, (std::vector<std::string>{"local.bmp", "c.bmp", "after.bmp"}));
    EXPECT_EQ(back.GetSlideshow(2)->GetPicture(0)->GetEffect().GetPictureSeconds(), 9);
    // Takes the change of 9 s back, with the duration the first run still holds, so that the whole
    // project can be compared with its description from before.
    back.GetSlideshow(2)->SetPictureDuration(
        first, pm.GetSlideshow(2)->GetPicture(0)->GetEffect().GetPictureSeconds());
    EXPECT_EQ(Describe(back), before);

    // Deleting the slideshow that holds kept pictures lets them go.
    fs::rename(usb, drive / "unplugged");
    CProjectManager& last = NextRun();
    ASSERT_TRUE(Open(last, ProjectFile()));
    // Drive is missing again, so index 1 is Mixed. The kept c.bmp belongs to it and goes with it,
    // whereas Drive as a whole is kept by the project and must still be in the file.
    last.DeleteSlideshow(1);
    ASSERT_TRUE(last.SaveProjectQuietly());
    EXPECT_EQ(test::ReadFile(ProjectFile()).find("c.bmp"), std::string::npos);
    EXPECT_NE(test::ReadFile(ProjectFile()).find(usb + "/a.bmp"), std::string::npos);
}

// Music files that are gone or unreadable stay in the project under their own paths: one
// report names them all, the pages show them as such, and a save writes them back.
TEST_F(ProjectFileTest, MusicThatDoesNotPlayIsReportedOnceAndKept) {
    ASSERT_EQ(pm.AddSlideshow("Trip"), 0);
    CSlideshow& trip = *pm.GetSlideshow(0);
    AddPicture(trip, "a.bmp");
    constexpr int kTracks = 500;
    for (int i = 0; i < kTracks; ++i)
        trip.AddLoadedAudio(music.Write("bad" + std::to_string(i) + ".mp3", "noise"), pm.GetWorkingFolder());
    const std::string good = music.Write("good.mp3", "tune");
    trip.AddLoadedAudio(good, pm.GetWorkingFolder());
    trip.AddLoadedAudio(music / "gone.mp3", pm.GetWorkingFolder());
    const std::string saved = Save();

    CProjectManager& run = NextRun();
    // Stands in for the real measuring of music: 0 s for the bad files and 30 s for any other
    // path. The missing file would get 30 s as well, so its state kMissing has to come from
    // looking at the file and not from its length.
    SetAudioDurationProvider(
        [](const std::string& path) { return path.find("/bad") != std::string::npos ? 0 : 30; });
    run.GetPreferences().m_projectFile = ProjectFile();
    ProjectLoadReport report;
    ui.boxes.clear();
    ASSERT_TRUE(run.LoadProject(&report));
    EXPECT_TRUE(ui.boxes.empty()) << "no box of its own for any track";
    CSlideshow& loaded = *run.GetSlideshow(0);
    ASSERT_EQ(loaded.GetAudioCount(), kTracks + 2);
    EXPECT_EQ(loaded.GetAudio(0)->GetFileState(), CAudioTrack::FileState::kUnreadable);
    EXPECT_EQ(loaded.GetAudio(kTracks + 1)->GetPath(), music / "gone.mp3");
    EXPECT_EQ(loaded.GetAudio(kTracks + 1)->GetFileState(), CAudioTrack::FileState::kMissing);
    // The 500 unreadable files and the missing one make 501. The box shows 15 of them, which
    // leaves the 486 looked for below.
    EXPECT_EQ(report.leftOutCount, kTracks + 1u);
    const std::string box = report.MessageText();
    EXPECT_NE(box.find("Trip: '" + music / "bad0.mp3" +
                       "' is no music the program reads (the music is kept and shown as unreadable)"),
              std::string::npos)
        << box;
    EXPECT_NE(box.find("... and 486 more (see the log)"), std::string::npos) << box;
    // Only the music that plays goes into the soundtrack.
    const SoundtrackJob job = run.NewSoundtrackJob(nullptr);
    ASSERT_EQ(job.tracks.size(), 1u);
    EXPECT_EQ(job.tracks[0].GetPath(), good);

    ASSERT_TRUE(run.SaveProjectQuietly());
    EXPECT_EQ(test::ReadFile(ProjectFile()), saved);
    // The provider is set through a free function and would stay in force for the tests that
    // follow, so it is taken out again.
    SetAudioDurationProvider({});
}

// A transition whose name the program does not know takes the defaults' transition.
TEST_F(ProjectFileTest, AnUnknownTransitionTakesTheDefaultOne) {
    MakeFullProject();
    const std::string saved = Save();
    CProjectManager& run = NextRun();
    // The default is set in this run before the load and differs in its parameters from the wipe
    // of the other pictures. Its type is noted here to compare with what the hill receives.
    run.GetDefaults().GetEffect().SetTransition(std::make_unique<CTransitionWipe>(TransitionParams{3, 1}));
    const int wipe = run.GetDefaults().GetEffect().GetTransition().GetType();
    run.GetPreferences().m_projectFile =
        files.Write("p.prg", test::ReplaceAll(saved, "TRANSITION_EFFECT_BLIND", "TRANSITION_EFFECT_SPARKLE"));
    ProjectLoadReport report;
    ASSERT_TRUE(run.LoadProject(&report));
    const CTransition& taken = run.GetSlideshow(0)->GetPicture(1)->GetEffect().GetTransition();
    EXPECT_EQ(taken.GetType(), wipe);
    // One line is expected because one picture has the renamed transition. MakeFullProject gives
    // the others a wipe for this reason.
    EXPECT_EQ(report.leftOut,
              (std::vector<std::string>{
                  "Trip: '" + pictures / "hill.png" +
                  "' has a transition the program does not know ('TRANSITION_EFFECT_SPARKLE'); it "
                  "takes the default transition"}));
    EXPECT_EQ(Names(run), (std::vector<std::string>{"Trip", "Home"})) << "the rest of the project is there";
    EXPECT_EQ(run.GetSlideshow(0)->GetPictureCount(), 2);
}

// A save removes what an earlier save of the same file left when the program was killed, and
// never a file the user keeps beside the project.
TEST_F(ProjectFileTest, ASaveRemovesItsOwnLeftoversAndNothingOfTheUsers) {
    MakeFullProject();
    pm.GetPreferences().m_projectFile = files / "holiday.prg";
    // Names that begin like the project file but lack the mark of a replacement. The last ends in
    // six mixed characters, as a leftover does, so a match on that ending alone would take it.
    const std::string users[] = {files.Write("holiday.prg.backup", "a"),
                                 files.Write("holiday.prg.before", "b"),
                                 files.Write("holiday.prg.notes1", "c"), files.Write("holiday.prg.bak", "d"),
                                 files.Write("holiday.prg.Ab3xQ9", "e")};
    std::string leftover, folder;
    // The leftovers are made by the program's own function, so their names follow whatever form it
    // uses. Closing the descriptor without renaming the file leaves what a killed save would
    // leave.
    for (std::string* made : {&leftover, &folder}) {
        const int fd = sys::CreateReplacementFile(files / "holiday.prg", *made);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    fs::remove(folder);
    // The second leftover is replaced by a folder of the same name, to show that a matching name
    // is not enough for removal.
    fs::create_directory(folder);
    Save();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::is_directory(folder)) << "only regular files are taken";
    for (const std::string& path : users) EXPECT_TRUE(fs::exists(path)) << path;
    // Seven entries: the user's five files, the folder and the saved project. The count also
    // catches a temporary file that the save itself might leave behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(files.Path()), {}), 7);
}

}  // namespace
