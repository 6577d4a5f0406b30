/*
 * Checks CPathName and CDrive against text and against real files. It covers how text is stored as
 * a path: backslashes become slashes, and text that is invalid or too long is refused and left
 * empty. It also covers how relative paths are joined and resolved against the current directory,
 * how names, parents and roots are split off, and what the file-system calls return. Tests that
 * touch the disk work in a scratch folder from freshDir. The test that depends on the current
 * directory sets it through CurrentDirectory, which puts the old directory back when it goes out
 * of scope.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "apx/core/text/path_name.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::core;

namespace {
// Every scratch folder of this file lies in the "core" test area and is named after the test that
// asks for it.
fs::path freshDir(const std::string& name) { return apx::testing::freshTestDir("core", name); }
void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
std::string read(const fs::path& p) {
    std::ifstream in(p);
    // Reads the whole file into one string; if the file cannot be opened, the stream yields no
    // characters and the result is empty.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the test body with the process's current directory at `dir`.
class CurrentDirectory {
public:
    // The old directory is saved in the initialiser before the body changes it, so the destructor
    // can restore it; if the change throws, nothing was changed and no destructor runs.
    explicit CurrentDirectory(const fs::path& dir) : m_saved(fs::current_path()) { fs::current_path(dir); }
    ~CurrentDirectory() { fs::current_path(m_saved); }

private:
    fs::path m_saved;
};
}  // namespace

TEST(CPathName, ValidityAndStoredForms) {
    struct Case { const char* text; const char* stored; };
    // Stored forms: a trailing slash is kept, drive and UNC backslashes become slashes, and ".."
    // is stored as typed, not resolved. A doubled slash, a '?', a token starting with a blank and
    // a drive after the first token each make the whole text refused and stored empty.
    for (Case c : {Case{"/data/study/", "/data/study/"}, Case{"C:\\data\\study", "C:/data/study"},
                   Case{"\\\\server\\share\\study", "//server/share/study"}, Case{"data/../x", "data/../x"},
                   Case{"/data//x", ""}, Case{"a/b?c", ""}, Case{"a/ b", ""}, Case{"x/C:", ""}}) {
        CPathName p(c.text);
        EXPECT_STREQ(p.GetData(), c.stored) << c.text;
    }
    // Neither the leading "//" of a server path nor a trailing slash adds a token.
    EXPECT_EQ(CPathName("//server/share").GetTokenCount(), 2u);
    EXPECT_EQ(CPathName("/a/b/").GetTokenCount(), 2u);
    // A path of 5001 characters is refused as a whole instead of being truncated.
    CPathName tooLong(("/" + std::string(5000, 'a')).c_str());
    EXPECT_TRUE(tooLong.IsEmpty());  // refused, never cut to another path
}

TEST(CPathName, JoinsAndResolvesDots) {
    fs::path t = freshDir("paths");
    fs::create_directories(t / "a" / "b");
    std::string base = (t / "a" / "b").string();
    CurrentDirectory cwd(t / "a" / "b");
    struct Case { const char* path; bool ok; std::string absolute; };
    // MakeAbsolute resolves against the current directory t/a/b: "../x" climbs one level to t/a/x,
    // and ".." alone gives t/a with a trailing slash. Rooted and drive paths come back unchanged.
    for (Case c : {Case{"../x", true, (t / "a" / "x").string()}, Case{"./x", true, base + "/x"},
                   Case{"x", true, base + "/x"}, Case{"..", true, (t / "a").string() + "/"},
                   Case{"/abs/y", true, "/abs/y"}, Case{"C:/y", true, "C:/y"}}) {
        CPathName p(c.path);
        EXPECT_EQ(p.MakeAbsolute(), c.ok) << c.path;
        EXPECT_STREQ(p.GetData(), c.absolute.c_str()) << c.path;
    }
    std::string up = "..";
    // up gets one ".." more than base has slashes. For base "/tmp/t/a/b" (four slashes) that is
    // five levels up from a depth of four, which is above the root, so MakeAbsolute fails and the
    // text is left as it was.
    for (long i = 0; i < std::count(base.begin(), base.end(), '/'); ++i) up += "/..";
    CPathName tooHigh((up + "/x").c_str());
    EXPECT_FALSE(tooHigh.MakeAbsolute());
    EXPECT_STREQ(tooHigh.GetData(), (up + "/x").c_str());

    CPathName study(base.c_str());
    // Append puts a slash between the path and a relative name.
    study.Append("runway.dbf");
    EXPECT_STREQ(study.GetData(), (base + "/runway.dbf").c_str());
    // An absolute path is not appended; the path keeps its earlier value.
    study.Append("/elsewhere");
    EXPECT_STREQ(study.GetData(), (base + "/runway.dbf").c_str());
    CPathName empty;
    // On an empty path, Append takes the whole argument and converts its backslash.
    empty.Append("D:\\x");
    EXPECT_STREQ(empty.GetData(), "D:/x");
    CPathName dir(base.c_str());
    // Dots in the appended part are resolved, so base/../c becomes t/a/c.
    dir.Append("../c");
    EXPECT_STREQ(dir.GetData(), (t / "a" / "c").string().c_str());
    EXPECT_STREQ(GetCurrentDirectoryPath().c_str(), (base + "/").c_str());
}

TEST(CPathName, NamesParentsAndRoots) {
    CPathName p("/data/");
    CStringEx name;
    // GetFileName also drops the trailing slash from the path itself, as the next check shows.
    EXPECT_TRUE(p.GetFileName(name));
    EXPECT_STREQ(name.GetData(), "data");
    EXPECT_STREQ(p.GetData(), "/data");
    CPathName parent;
    // A parent keeps its trailing slash; a bare drive and the root have no parent, and
    // GetParentName needs at least two tokens.
    EXPECT_TRUE(CPathName("/a/b").GetParent(parent));
    EXPECT_STREQ(parent.GetData(), "/a/");
    EXPECT_TRUE(CPathName("/a").GetParent(parent));
    EXPECT_STREQ(parent.GetData(), "/");
    EXPECT_FALSE(CPathName("C:").GetParent(parent));
    EXPECT_FALSE(CPathName("/").GetParent(parent));
    EXPECT_TRUE(CPathName("/a/b/c").GetParentName(name));
    EXPECT_STREQ(name.GetData(), "b");
    EXPECT_FALSE(CPathName("/a").GetParentName(name));
    CPathName drive("C:");
    EXPECT_FALSE(drive.GetFileName(name));

    CPathName root;
    // The root of a relative path is its run of leading dot tokens, and that of a server path is
    // "//server"; a plain relative path has no root.
    EXPECT_TRUE(CPathName("../../x").GetRoot(root));
    EXPECT_STREQ(root.GetData(), "../..");
    EXPECT_TRUE(CPathName("./x").GetRoot(root));
    EXPECT_STREQ(root.GetData(), ".");
    EXPECT_TRUE(CPathName("//srv/share").GetRoot(root));
    EXPECT_STREQ(root.GetData(), "//srv");
    EXPECT_FALSE(CPathName("x/y").GetRoot(root));

    CPathName common("/a/b/c");
    // KeepCommonRoot keeps the shared leading tokens with a trailing slash, and RemoveCommonRoot
    // leaves the rest as a relative path.
    common.KeepCommonRoot(CPathName("/a/b/d/e"));
    EXPECT_STREQ(common.GetData(), "/a/b/");
    CPathName rest("/a/b/c/d");
    rest.RemoveCommonRoot(CPathName("/a/b/x"));
    EXPECT_STREQ(rest.GetData(), "c/d");
}

TEST(CPathName, FileSystemCalls) {
    fs::path t = freshDir("fscalls");
    write(t / "src.txt", "source");
    write(t / "locked.txt", "old");
    ::chmod((t / "locked.txt").c_str(), 0444);
    fs::create_directory(t / "sub");
    CPathName src((t / "src.txt").c_str()), locked((t / "locked.txt").c_str());
    CPathName missing((t / "missing").c_str()), sub((t / "sub/").c_str());

    // IsDirectory gives -1 for a missing path and 1 for a folder.
    EXPECT_EQ(missing.IsDirectory(), -1);
    EXPECT_EQ(sub.IsDirectory(), 1);
    EXPECT_EQ(src.IsFile(), 1);
    EXPECT_TRUE(sub.Exists());
    // The '*' is not expanded: "s*" is reported absent although src.txt and sub would match it.
    EXPECT_FALSE(CPathName((t / "s*").c_str()).Exists());
    EXPECT_EQ(src.GetAccessMode(), 25);
    EXPECT_EQ(locked.GetAccessMode(), 9);
    EXPECT_EQ(missing.GetAccessMode(), 0);
    CFileStat stat;
    EXPECT_TRUE(src.GetFileStat(stat));
    // The stat flags of src are its access mode 25 plus 4, and a failed GetFileStat clears them to
    // 0.
    EXPECT_EQ(stat.flags, 25 + 4);
    EXPECT_EQ(stat.size, 6u);
    EXPECT_FALSE(missing.GetFileStat(stat));
    EXPECT_EQ(stat.flags, 0);

    // The copy onto the read-only file succeeds only with both flags true; with the first set and
    // the second false it fails and leaves the old bytes.
    EXPECT_FALSE(src.CopyTo(locked, true, false));
    EXPECT_EQ(read(t / "locked.txt"), "old");
    EXPECT_FALSE(src.CopyTo(locked, false, true));
    EXPECT_TRUE(src.CopyTo(locked, true, true));
    EXPECT_EQ(read(t / "locked.txt"), "source");
    EXPECT_EQ(locked.GetAccessMode(), 25);  // the copy takes the source's mode

    // Deleting a missing file counts as success, and a folder is never deleted here. The file was
    // made read-only again because the copy gave it the source's mode, so it goes only when
    // DeleteFile is given true.
    EXPECT_TRUE(missing.DeleteFile(false));
    EXPECT_FALSE(sub.DeleteFile(true));
    ::chmod((t / "locked.txt").c_str(), 0444);
    EXPECT_FALSE(locked.DeleteFile(false));
    EXPECT_TRUE(locked.DeleteFile(true));
    EXPECT_FALSE(fs::exists(t / "locked.txt"));

    CPathName made((t / "made").c_str());
    EXPECT_TRUE(made.CreateDirectory());
    // CreateDirectory fails on a folder that already exists.
    EXPECT_FALSE(made.CreateDirectory());
    EXPECT_FALSE(src.RemoveDirectory());
    EXPECT_TRUE(made.RemoveDirectory());
    // RemoveDirectory fails on a file but succeeds on a missing path, and MoveTo refuses an
    // existing folder as its target.
    EXPECT_TRUE(missing.RemoveDirectory());
    CPathName moved((t / "moved.txt").c_str());
    EXPECT_TRUE(src.MoveTo(moved));
    EXPECT_FALSE(moved.MoveTo(CPathName((t / "sub").c_str())));
    EXPECT_FALSE(CPathName("C:/data").Exists());

    std::ofstream out;
    // kOpenNoReplace refuses an existing file and kOpenNoCreate refuses a missing one, while
    // OpenOutput creates it; a folder cannot be opened for input.
    EXPECT_FALSE(moved.OpenStream(out, std::ios::out, kOpenNoReplace));
    EXPECT_FALSE(missing.OpenStream(out, std::ios::out, kOpenNoCreate));
    EXPECT_TRUE(missing.OpenOutput(out));
    std::ifstream in;
    EXPECT_FALSE(sub.OpenStream(in, std::ios::in));
    EXPECT_TRUE(moved.OpenStream(in, std::ios::in));
}

TEST(CPathName, ListsDirectoriesAndFilesByFlags) {
    fs::path t = freshDir("listing");
    write(t / "b.dbf", "x");
    write(t / "a.txt", "x");
    write(t / "ro.dbf", "x");
    ::chmod((t / "ro.dbf").c_str(), 0444);
    fs::create_directory(t / "case1");
    CPathName dir(t.c_str());
    struct Case { unsigned flags; const char* pattern; std::vector<std::string> names; };
    // The flag values are compared as given. Patterns ignore case, so "*.DBF" finds the .dbf
    // files, and "*.*" also lists case1, which has no dot. Names are sorted before comparing
    // because listing order is not fixed.
    for (const Case& c : {Case{29, "*", {"a.txt", "b.dbf", "ro.dbf"}}, Case{27, "*", {"case1"}},
                          Case{1, "*", {}}, Case{13, "*", {"ro.dbf"}}, Case{29, "*.DBF", {"b.dbf", "ro.dbf"}},
                          Case{31, "*.*", {"a.txt", "b.dbf", "case1", "ro.dbf"}}}) {
        std::vector<std::string> names;
        dir.ListDirectoryNames(names, c.flags, c.pattern);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names) << c.flags << " " << c.pattern;
    }
}

TEST(CDrive, DrivesOfPaths) {
    struct Case { const char* path; const char* drive; };
    // A drive letter is upper-cased, a UNC path maps to its server, and every other path, relative
    // ones too, maps to "/".
    for (Case c : {Case{"c:\\data", "C:"}, Case{"\\\\server\\share\\dir", "//server"}, Case{"/tmp/x", "/"},
                   Case{"relative/x", "/"}}) {
        CDrive drive(c.path);
        EXPECT_STREQ(drive.GetData(), c.drive) << c.path;
    }
    CDrive network("//server/share");
    // Asked with true, a network drive reports 0 free megabytes and -1 for case sensitivity.
    EXPECT_EQ(network.GetFreeMegabytes(true), 0u);
    EXPECT_EQ(network.IsCaseSensitive(true), -1);
    CDrive local(APX_TEST_TMP);
    EXPECT_TRUE(local.ReadVolumeInfo());
    EXPECT_GT(local.GetTotalMegabytes(), 0u);
    EXPECT_EQ(local.IsCaseSensitive(false), 1);
    EXPECT_GT(local.GetFreeMegabytes(true), 0u);
}
