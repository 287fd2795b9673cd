// kivo-render as a careless or hostile user meets it: what it writes, what it refuses and
// how it says so. Each case runs in a fresh folder of its own.
#include <gtest/gtest.h>

#include <string>

#include "tool_test_util.h"

namespace {

struct Case {
    const char* name;
    const char* setup;    // shell, before the run
    const char* run;      // shell; $R is the tool
    int status;           // its exit status
    const char* message;  // in its output ("" for none)
    const char* check;    // shell that must succeed afterwards
};

// No file of an unfinished write is left beside the targets.
#define NO_PART_FILES "! ls -A | grep -v '^keep\\.gif\\.part$' | grep -q '\\.part$'"

// Lowers the size a file may grow to (in 512-byte blocks, as `ulimit -f` counts in sh) so
// that a write fails as on a full disk, with "File too large".
#define LIMITED(blocks) "trap '' XFSZ; ulimit -f " #blocks "; "

// A German catalogue in x/ whose one message, Central Limit's count, has the translation given.
#define CATALOGUE(msgstr)                                                                           \
    "mkdir -p x/de/LC_MESSAGES && printf 'msgid \"# of samples=%%ld\"\\nmsgstr \"%s\"\\n' '" msgstr \
    "' > m.po && msgfmt -o x/de/LC_MESSAGES/kivo.mo m.po"
#define GERMAN_RUN "KIVO_LOCALEDIR=$PWD/x $R central-limit --time 1 --lang de -o p.png"

const Case kCases[] = {
    // Pictures for slides: drawn at twice or four times the page, and the page itself at 1.
    {"scale 2 draws the page at twice its size", "", "$R alpha --time 1 --scale 2 -o a2.png", 0, "",
     // The PNG header's width and height: 2048 and 1400.
     "test \"$(od -An -tx1 -j16 -N8 a2.png | tr -d ' \\n')\" = 0000080000000578"},
    {"scale 1 is the classic picture", "$R power --time 1 -o p.png", "$R power --time 1 --scale 1 -o p1.png", 0, "",
     "cmp p.png p1.png"},
    {"scale out of range", "", "$R power --time 1 --scale 9 -o p.png", 2, "--scale must be a whole number from 1 to 8",
     "test ! -e p.png"},
    // Lost or corrupted files.
    {"state onto a link to /dev/full", "ln -s /dev/full fs.json", "$R binomial --time 1 -o ok.png --state fs.json", 2,
     "cannot write fs.json: it is a device", "test ! -e ok.png && test -L fs.json && " NO_PART_FILES},
    {"picture onto a link to /dev/full", "ln -s /dev/full pic.png", "$R binomial --time 1 -o pic.png", 2,
     "cannot write pic.png: it is a device", "test -L pic.png && " NO_PART_FILES},
    {"picture that does not fit keeps the old one", "$R binomial --time 1 -o old.png && cp old.png old.copy",
     LIMITED(8) "$R central-limit --time 1 -o old.png", 2, "cannot write old.png: File too large",
     "cmp old.png old.copy && " NO_PART_FILES},
    {"texts that do not fit leave no output at all", "echo before > t.tsv",
     LIMITED(400) "$R central-limit --time 1 -o p.png --state s.json --texts t.tsv", 2,
     "cannot write t.tsv: File too large",
     "test ! -e p.png && test ! -e s.json && test \"$(cat t.tsv)\" = before && " NO_PART_FILES},
    {"a movie that does not fit leaves nothing", "",
     LIMITED(100) "$R central-limit --time 1 --movie c.gif -o c.png --state c.json", 2,
     "cannot write c.gif: File too large", "test ! -e c.gif && test ! -e c.png && test ! -e c.json && " NO_PART_FILES},
    // The movie is complete beside its target when the picture is written; the picture
    // failing drops it. (A picture is smaller than its movie's first frame, so a file size
    // limit cannot stop the one and pass the other.)
    {"a picture that cannot be written leaves no movie", "",
     "$R power --time 1 --until 1 --movie c.gif -o missing/c.png", 2,
     "cannot write missing/c.png: No such file or directory", "test ! -e c.gif && test ! -e missing && " NO_PART_FILES},
    {"a movie of frames too large to be kept", "", "$R binomial --time 1 --page 16384x16384 --movie huge.gif -o h.png",
     2, "--movie takes frames of at most 16777216 pixels; 16384x16384 is larger",
     "test ! -e huge.gif && test ! -e h.png"},
    {"a movie of small frames from a large page", "",
     "$R power --time 1 --until 1 --page 16384x16384 --window 320x220 --movie w.gif -o w.png", 0, "", "test -s w.gif"},
    {"a refused setting leaves no movie", "", "$R central-limit --time 1 --set nosuch=1 --movie m.gif -o m.png", 2,
     "the dialog has no field nosuch", "test ! -e m.gif && test ! -e m.png && " NO_PART_FILES},
    {"a movie leaves a file of the user's .part alone", "echo mine > keep.gif.part",
     "$R correlation --time 1 --movie keep.gif -o keep.png", 0, "",
     "test \"$(cat keep.gif.part)\" = mine && test -s keep.gif && test -s keep.png && " NO_PART_FILES},
    {"a write through a link replaces the file linked to", "echo old > real.json && ln -s real.json link.json",
     "$R binomial --time 1 -o p.png --state link.json", 0, "", "test -L link.json && grep -q m_fProbLeft real.json"},
    {"the fixed scale without the aids, as its greyed menu item", "",
     "$R central-limit --time 1 --fixed-scale -o f.png", 2, "--fixed-scale needs --aids", "test ! -e f.png"},
    {"picture onto a directory", "mkdir d", "$R binomial --time 1 -o d", 2, "cannot write d: it is a directory",
     "test -d d"},
    {"picture onto a named pipe", "mkfifo f", "$R binomial --time 1 -o f", 2, "cannot write f: it is a named pipe",
     "test -p f"},
    {"state onto a directory", "mkdir d", "$R binomial --time 1 -o p.png --state d", 2,
     "cannot write d: it is a directory", "test ! -e p.png"},
    {"a picture of the longest name", "", "$R binomial --time 1 -o $(printf 'n%.0s' $(seq 251)).png", 0, "",
     "test -s $(printf 'n%.0s' $(seq 251)).png && " NO_PART_FILES},
    {"a long path's reason is never cut", "", "$R binomial --time 1 -o no/$(printf 'n%.0s' $(seq 251)).png", 2,
     "nnn.png: No such file or directory", "test ! -e no"},
    {"texts into a folder that is not there", "", "$R binomial --time 1 -o p.png --texts no/t.tsv", 2,
     "cannot write no/t.tsv: No such file or directory", "test ! -e p.png"},
    {"one file for two outputs", "", "$R binomial --time 1 -o same.png --state same.png", 2,
     "-o and --state name the same file", "test ! -e same.png"},
    {"one file for two outputs, spelt two ways", "mkdir d && echo mine > same.png && ln -s same.png other.png",
     "$R binomial --time 1 -o same.png --movie d/../other.png", 2, "-o and --movie name the same file",
     "test \"$(cat same.png)\" = mine"},

    {"a read-only picture is kept", "$R binomial --time 1 -o ro.png && chmod 444 ro.png && cp ro.png ro.copy",
     "$R central-limit --time 1 -o ro.png", 2, "cannot write ro.png: it is read-only", "cmp ro.png ro.copy"},
    {"state onto the events file", "printf '100 key 1\\n' > my.events && cp my.events e.copy",
     "$R binomial --time 1 --events my.events -o p.png --state ./my.events", 2,
     "--events and --state name the same file ./my.events", "cmp my.events e.copy && test ! -e p.png"},
    {"picture onto the events file", "printf '100 key 1\\n' > my.events && cp my.events e.copy",
     "$R binomial --time 1 --events my.events -o my.events", 2, "--events and -o name the same file my.events",
     "cmp my.events e.copy"},
    {"the list onto a full disk", "", "$R --list > /dev/full", 2,
     "cannot write the standard output: No space left on device", "test -z \"$(ls -A)\""},
    {"the help onto a full disk", "", "$R --help > /dev/full", 2,
     "cannot write the standard output: No space left on device", "test -z \"$(ls -A)\""},
    {"a description onto a full disk writes no picture", "", "$R binomial --time 1 --describe -o p.png > /dev/full", 2,
     "cannot write the standard output: No space left on device", "test ! -e p.png && " NO_PART_FILES},

    // Wrong or silent answers.
    {"the longest Central Limit runs to its end", "",
     "$R central-limit --time 1 --set m_nSamples=50000 --set m_nSampleSize=30 -o b.png --state b.json", 0, "",
     "grep -q '\"m_bDone\": 1' b.json && grep -q '\"m_fCount\": 50000.0' b.json"},
    {"a shape that is not there", "", "$R central-limit --time 1 --set m_nShape=6 -o x.png", 2,
     "m_nShape must be 0 to 5", "test ! -e x.png"},
    {"tails that are not there", "", "$R alpha --time 1 --set m_nTails=2 -o x.png", 2, "m_nTails must be 0 to 1",
     "test ! -e x.png"},
    {"a probability that is not there", "", "$R binomial-spinner --time 1 --set m_nProbChoice=3 -o x.png", 2,
     "m_nProbChoice must be 0 to 1", "test ! -e x.png"},
    {"a field that is not there", "", "$R power --time 1 --set m_nShape=1 -o x.png", 2,
     "the dialog has no field m_nShape (its fields: m_fSampleSize)", "test ! -e x.png"},
    {"--set without a settings dialog", "", "$R regression --time 1 --set m_nPairs=3 -o x.png", 2,
     "regression has no settings dialog", "test ! -e x.png"},
    {"--set for a dialog no command opened", "", "$R correlation --time 1 --set m_nPairs=3 -o x.png", 2,
     "correlation showed no settings dialog", "test ! -e x.png"},
    {"an entry the dialog refuses", "", "$R central-limit --time 1 --set m_nSamples=5 -o x.png", 2,
     "the dialog refused the entry: Please enter an integer between 1000 and 50000.", "test ! -e x.png"},
    {"--set taking -o for its setting", "", "$R central-limit --time 1 --set -o p.png", 2,
     "--set needs MEMBER=VALUE, got '-o'", "test ! -e p.png"},
    {"a dialog answer in the events with no dialog", "printf '100 dialog ok m_nPairs=1\\n' > e",
     "$R correlation --time 1 --events e -o x.png", 2, "1 of the events' 1 dialog answers had no dialog to answer",
     "test ! -e x.png"},
    {"two dialog answers in the events for none", "printf '100 dialog ok\\n200 dialog cancel\\n' > e",
     "$R central-limit --time 1 --events e -o x.png", 2, "2 of the events' 2 dialog answers had no dialog to answer",
     "test ! -e x.png"},
    {"control characters of a demonstration's name are shown escaped", "", "$R $(printf 'cen\\033[31mtral') -o x.png",
     2, "unknown demonstration 'cen\\x1b[31mtral'", "test ! -e x.png"},
    {"control characters of a field's name are shown escaped", "",
     "$R central-limit --time 1 --set \"$(printf 'm_\\033[1mX=1')\" -o x.png", 2,
     "the dialog has no field m_\\x1b[1mX (its fields:", "test ! -e x.png"},
    {"control characters of --contrast are shown escaped", "",
     "$R central-limit --contrast \"$(printf 'hi\\033[2J')\" -o x.png", 2,
     "--contrast takes classic or high, got 'hi\\x1b[2J'", "test ! -e x.png"},
    {"a field's name of 100000 bytes is cut", "",
     "$R central-limit --time 1 --set \"$(head -c 100000 /dev/zero | tr '\\0' a)=1\" -o x.png 2> err; s=$?; cat err; "
     "test $(wc -c < err) -lt 400 && exit $s",
     2, "(its fields: m_nSamples", "test ! -e x.png"},
    {"--time too large", "", "$R anova --time 99999999999999999999 -o x.png", 2, "--time must be", "test ! -e x.png"},
    {"--time empty", "", "$R anova --time '' -o x.png", 2, "--time must be", "test ! -e x.png"},
    {"--time at the end of int64_t", "", "$R anova --time 9223372036854775807 -o x.png", 2, "--time must be",
     "test ! -e x.png"},
    {"--time far back is taken", "", "$R anova --time -999999999999999 --answer no -o x.png", 3,
     "still waiting for input", "test -s x.png"},
    {"--until -1", "", "$R binomial --time 1 --until -1 -o x.png", 2, "--until must be", "test ! -e x.png"},
    {"--until past its range", "", "$R binomial --time 1 --until 2147483648 -o x.png", 2, "--until must be",
     "test ! -e x.png"},
    {"Exit during a run ends it", "printf '100 key kp1\\n300 command 57665\\n' > e",
     "$R binomial --time 1 --events e -o x.png --state x.json", 0, "",
     "grep -q '\"m_bDone\": 0' x.json && test -s x.png"},
    {"the same run without Exit goes to its end", "printf '100 key kp1\\n' > e",
     "$R binomial --time 1 --events e -o x.png --state x.json", 0, "", "grep -q '\"m_bDone\": 1' x.json"},
    {"control characters of a bad line are shown escaped", "printf '5 key 1\\n100 key \\033[31mred\\a\\n' > e",
     "$R binomial --time 1 --events e -o x.png", 2, "events line 2: unknown key: 100 key \\x1b[31mred\\x07",
     "test ! -e x.png"},

    // Catalogues of the user's making, in German: a translation taking other arguments than
    // its message is shown in English, a catalogue that is no regular file is passed over.
    {"a translation reading eight strings", CATALOGUE("%s%s%s%s%s%s%s%s"), GERMAN_RUN, 0,
     "the translation of \"# of samples=%ld\" takes other values; it is shown in English", "test -s p.png"},
    {"a translation reading a wide string", CATALOGUE("%ls"), GERMAN_RUN, 0,
     "the translation of \"# of samples=%ld\" takes other values", "test -s p.png"},
    {"a translation drawing a pointer", CATALOGUE("n=%p"), GERMAN_RUN " --texts t.tsv", 0,
     "the translation of \"# of samples=%ld\" takes other values", "! grep -q 'n=0x' t.tsv"},
    {"a catalogue that is a named pipe", "mkdir -p x/de/LC_MESSAGES && mkfifo x/de/LC_MESSAGES/kivo.mo", GERMAN_RUN, 0,
     "x/de/LC_MESSAGES/kivo.mo is passed over: it is not a regular file", "test -s p.png"},
    {"a catalogue that is /dev/zero", "mkdir -p x/de/LC_MESSAGES && ln -s /dev/zero x/de/LC_MESSAGES/kivo.mo",
     GERMAN_RUN, 0, "x/de/LC_MESSAGES/kivo.mo is passed over: it is not a regular file", "test -s p.png"},
    {"a catalogue that is a directory", "mkdir -p x/de/LC_MESSAGES/kivo.mo", GERMAN_RUN, 0,
     "x/de/LC_MESSAGES/kivo.mo is passed over: it is a directory", "test -s p.png"},
    {"a catalogue of 3 GB", "mkdir -p x/de/LC_MESSAGES && truncate -s 3G x/de/LC_MESSAGES/kivo.mo", GERMAN_RUN, 0,
     "x/de/LC_MESSAGES/kivo.mo is passed over: larger than 4 MB", "test -s p.png"},

    // Events files that cannot be read.
    {"--events a directory", "mkdir d", "$R binomial --time 1 --events d -o x.png", 2,
     "cannot read the events file d: it is a directory", "test ! -e x.png"},
    {"--events /dev/zero", "", "$R binomial --time 1 --events /dev/zero -o x.png", 2,
     "cannot read the events file /dev/zero: it is not a regular file", "test ! -e x.png"},
    {"--events a named pipe nobody writes", "mkfifo f", "$R binomial --time 1 --events f -o x.png", 2,
     "cannot read the events file f: it is not a regular file", "test ! -e x.png"},
    {"--events missing", "", "$R binomial --time 1 --events missing -o x.png", 2,
     "cannot read the events file missing: No such file or directory", "test ! -e x.png"},
    // A class session's predictions.
    {"--predictions missing", "", "$R binomial --time 1 --predictions none.csv -o x.png", 2,
     "--predictions: cannot read 'none.csv'", "test ! -e x.png"},
    {"--predictions with another header", "printf 'mean,sd\\n1,2\\n' > p.csv",
     "$R binomial --time 1 --predictions p.csv -o x.png", 2, "line 1: the header is not", "test ! -e x.png"},
    {"--predictions with a negative spread", "printf 'centre,spread\\n1,2\\n3,-1\\n' > p.csv",
     "$R binomial --time 1 --predictions p.csv -o x.png", 2, "line 3: not a centre and a spread", "test ! -e x.png"},
    {"--predictions for a demonstration a class does not predict", "printf 'centre,spread\\n1,2\\n' > p.csv",
     "$R alpha --time 1 --predictions p.csv -o x.png", 2, "alpha takes no class predictions", "test ! -e x.png"},
    {"--predictions drawn", "printf 'centre,spread\\n3,1\\n5,2\\n' > p.csv",
     "$R binomial --time 1 --predictions p.csv -o x.png --texts t.tsv", 0, "",
     "grep -q 'The class predicted 4.00 \xC2\xB1 1.50 (n = 2);' t.tsv"},
    {"200000 events out of order",
     "awk 'BEGIN { for (i = 0; i < 200000; i++) print (i * 7919) % 200000 + 1, \"command 0\" }' > e",
     "$R regression --time 1 --events e -o x.png", 0, "", "test -s x.png"},
};

// All rows run inside one test. The EXPECT checks let the loop go on after a failure, so one run
// can report several bad rows, and the trace tells which row each failure belongs to.
TEST(RenderTool, HostileCommandLines) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Made inside the loop, so its destructor removes the folder after the check has looked at
        // it and before the next row starts. An early return from the test removes it too.
        tooltest::FreshFolder folder;
        std::string out;
        // A failed ASSERT returns from the test function, so the rows after it are not run.
        if (*c.setup) ASSERT_EQ(tooltest::RunShell(folder.Path(), c.setup, &out), 0) << out;
        // RunShell appends to the string. Without this, text printed by the setup could satisfy
        // the message search or spoil the demand for empty output.
        out.clear();
        EXPECT_EQ(tooltest::RunShell(folder.Path(), c.run, &out), c.status) << out;
        // The else belongs to this if, as the gtest macros are built to stand in an unbraced if. A
        // row without a message demands complete silence on standard output and standard error, so
        // even a stray warning fails it.
        if (*c.message) EXPECT_NE(out.find(c.message), std::string::npos) << out;
        else EXPECT_EQ(out, "");
        // Applies to each row, but bites in the one whose events file holds a real escape byte,
        // written by printf from \033. There the message must show the four characters \x1b
        // instead.
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << "a control character reached the terminal";
        std::string checkOut;
        // Runs in a new shell, so a file size limit set by LIMITED for the run no longer holds
        // here. It has its own output string, which is shown only when the check fails.
        EXPECT_EQ(tooltest::RunShell(folder.Path(), c.check, &checkOut), 0) << c.check << "\n" << checkOut;
    }
}

}  // namespace
