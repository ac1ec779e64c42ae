/*
 * Checks how an audio track takes its state and length from its file, how it names its piece file,
 * and how it goes through XML and back. A track asks the duration provider for its length when it
 * is built, so a test must install the provider before making the track. The provider is shared by
 * the whole process; the tests that set one put the empty one back before they end, so that it
 * does not reach the next test.
 */
#include <gtest/gtest.h>

#include "model/audio_duration.h"
#include "model/audio_track.h"
#include "model/xml_document.h"
#include "support/temp_folder.h"

namespace {

TEST(AudioTrack, AMissingOrUnreadableFileKeepsItsPathAndDoesNotPlay) {
    test::TempFolder dir;
    const std::string song = dir.Write("song.mp3", "sound");
    // The function holds song by reference, so it must be replaced before song goes out of scope.
    // Its 3600 for other paths would show as an hour if the missing file below were measured; that
    // track's length stays 00:00:00.
    SetAudioDurationProvider([&](const std::string& path) { return path == song ? 61 : 3600; });
    const CAudioTrack present(song, "song.mp3", "/t/piece.mp2");
    EXPECT_TRUE(present.IsPlayable());
    EXPECT_EQ(present.GetPath(), song);
    EXPECT_EQ(present.GetDurationSeconds(), 61);
    EXPECT_EQ(present.GetDurationText(), "00:01:01");
    EXPECT_EQ(present.GetStartText(), "00:00:00");
    EXPECT_EQ(present.GetBaseName(), "song");

    const CAudioTrack missing(dir / "gone.wav", "gone.wav", "/t/gone.mp2");
    EXPECT_EQ(missing.GetPath(), dir / "gone.wav");
    EXPECT_EQ(missing.GetFileName(), "gone.wav");
    EXPECT_EQ(missing.GetPiecePath(), "/t/gone.mp2");
    EXPECT_EQ(missing.GetFileState(), CAudioTrack::FileState::kMissing);
    // The / binds tighter than the +, so the path is joined first and then placed between the
    // quotes.
    EXPECT_EQ(missing.GetProblem(), "cannot open '" + dir / "gone.wav" + "': No such file or directory");
    EXPECT_EQ(missing.GetDurationText(), "00:00:00");

    // The file exists, but a length of 0 seconds marks it as unreadable.
    SetAudioDurationProvider([](const std::string&) { return 0; });
    const CAudioTrack unreadable(song, "song.mp3", "/t/piece.mp2");
    EXPECT_EQ(unreadable.GetFileState(), CAudioTrack::FileState::kUnreadable);
    EXPECT_EQ(unreadable.GetProblem(), "'" + song + "' is no music the program reads");
    SetAudioDurationProvider({});
    EXPECT_EQ(GetAudioDuration("/any/file.mp3"), 1) << "without the converter every file counts one second";
}

TEST(AudioTrack, ThePieceIsNamedInTheFolderWithTheExtension) {
    CAudioTrack track("/music/Summer.Song.mp3", "Summer.Song.mp3", "/old/piece.mp2");
    track.SetPieceName("mp2", "/work/temp");
    // Only the last extension is replaced, so the earlier dot in the name stays.
    EXPECT_EQ(track.GetPiecePath(), "/work/temp/Summer.Song.mp2");
    // The stem is kept apart from folder and extension: the next SetPieceName builds on it instead
    // of on the file's name.
    track.SetPieceStem("Show_1_Summer.Song");
    track.SetPieceName("wav", "/export");
    EXPECT_EQ(track.GetPiecePath(), "/export/Show_1_Summer.Song.wav");
    // Without its extension "..mp3" leaves a single dot, which would give "/t/..mp2". The track
    // must choose another name, and one without a slash, so that the piece stays directly in its
    // folder.
    CAudioTrack unsafe("/music/a:b.mp3", "..mp3", "/old/piece.mp2");
    unsafe.SetPieceName("mp2", "/t");
    EXPECT_EQ(unsafe.GetPiecePath().rfind("/t/", 0), 0u);
    EXPECT_EQ(unsafe.GetPiecePath().find('/', 3), std::string::npos);
    EXPECT_NE(unsafe.GetPiecePath(), "/t/..mp2");
}

TEST(AudioTrack, XmlRoundTrip) {
    test::TempFolder dir;
    SetAudioDurationProvider([](const std::string&) { return 75; });
    CAudioTrack written(dir.Write("a b.mp3", "x"), "a b.mp3", "/t/S_0_a b.mp2");
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5, written below both as the number and as 01:02:05.
    written.SetStartTime(3725);
    // The track keeps the 75 seconds it got when it was built. With the provider gone a file
    // counts one second, so the 75 read back later can only come from the XML.
    SetAudioDurationProvider({});
    CXmlDocument doc;
    ASSERT_TRUE(written.WriteXml(doc));
    EXPECT_EQ(doc.Text(),
              "<VELA_AUDIO_FILE_INFO VELA_AUDIO_ORIGINAL_FILE_PATH=\"" + written.GetPath() +
                  "\" VELA_AUDIO_ORIGINAL_FILE_NAME=\"a b.mp3\" VELA_AUDIO_TEMP_MP2_FILE_PATH=\"/t/S_0_a "
                  "b.mp2\" VELA_AUDIO_ISTART_TIME=\"3725\" VELA_AUDIO_CSSTART_TIME=\"01:02:05\" "
                  "VELA_AUDIO_IDURATION_TIME=\"75\" VELA_AUDIO_CSDURATION_TIME=\"00:01:15\"/>\r\n");
    CAudioTrack read;
    ASSERT_TRUE(read.ReadXml(doc));
    EXPECT_EQ(read.GetPath(), written.GetPath());
    EXPECT_EQ(read.GetFileName(), "a b.mp3");
    EXPECT_EQ(read.GetPiecePath(), "/t/S_0_a b.mp2");
    EXPECT_EQ(read.GetStartSeconds(), 3725);
    EXPECT_EQ(read.GetStartText(), "01:02:05");
    EXPECT_EQ(read.GetDurationSeconds(), 75);
    EXPECT_EQ(read.GetDurationText(), "00:01:15");

    CXmlDocument other;
    ASSERT_TRUE(other.LoadText("<VELA_AUDIO VELA_AUDIO_ISTART_TIME=\"9\"/>"));
    ASSERT_TRUE(other.NextElement(nullptr));
    // The element has another name, so reading fails and leaves the track as it was: the start
    // stays 3725 although this element carries a start time of 9.
    EXPECT_FALSE(read.ReadXml(other));
    EXPECT_EQ(read.GetStartSeconds(), 3725);
}

}  // namespace
