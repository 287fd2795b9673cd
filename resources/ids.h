#pragma once

#include "fw/commands.h"

// Every resource, control and command number of the program; the framework's own commands
// and help numbering are fw/'s, and read here under the same names.
namespace resources {

// --- Commands ------------------------------------------------------------------------------

using enum fw::FrameworkCommand;

// The demonstrations' own commands.
enum DemoCommand : int {
    ID_OPTIONS_CIRCLES = 32773,  // Correlation's Options menu
    ID_OPTIONS_LETTERS = 32774,
    ID_START_DEMO = 32775,
    ID_SAVE_PICTURE = 32776,        // the active window's picture as PNG
    ID_EXPORT_DATA = 32777,         // its data as CSV
    ID_VIEW_HIGH_CONTRAST = 32778,  // colours for a projector, remembered
    ID_VIEW_FULL_SCREEN = 32779,    // F11: the main window on the whole screen
    ID_VIEW_TEACHING_AIDS = 32780,  // the extra numbers and words for a lesson, remembered
    ID_VIEW_FIXED_SCALE = 32784,    // with the aids: one x axis for every sample size, remembered
    ID_RUN_AGAIN = 32785,           // with the aids: the same settings, a fresh run, side by side
    ID_VIEW_RANDOM_CLASSIC = 32786,  // the classic generator for the runs to come, remembered
    ID_VIEW_RANDOM_MODERN = 32787,   // the modern generator, remembered
    ID_OPEN_DROPPED = 32800,        // files dropped on the main window
};

// --- Resources -----------------------------------------------------------------------------

// The main window, and the document type of each demonstration: its window, menu and
// help topic.
enum DocumentResource : int {
    IDR_MAINFRAME = 2,  // main window title, main menu, toolbar bitmap, icon
    IDR_CORRELATION = 3,
    IDR_CENTRAL_LIMIT = 4,
    IDR_STUDENTS_T = 105,
    IDR_VARIANCE = 106,
    IDR_COMPLETE_MEANS = 110,
    IDR_BINOMIAL = 111,
    IDR_ANOVA = 112,
    IDR_CENTRAL_SPINNER = 114,
    IDR_BINOMIAL_SPINNER = 116,
    IDR_ANOVA2 = 120,
    IDR_ZENTRAL_LIMIT = 121,
    IDR_ALPHA = 124,
    IDR_POWER = 126,
    IDR_REGRESSION = 128,
    IDR_CONFIDENCE = 130,
    IDR_BOOTSTRAP = 132,
    IDR_RANDOMIZATION = 134,
};

// Dialog templates.
enum DialogId : int {
    IDD_ABOUTBOX = 100,
    IDD_PAIRS = 102,          // Correlation's "How many pairs?"
    IDD_CENTRAL_LIMIT = 103,  // the four sampling dialogs
    IDD_STUDENTS_T = 107,
    IDD_VARIANCE = 108,
    IDD_COMPLETE_MEANS = 109,
    IDD_SLIM = 113,        // Central Spinner's "Choose Parameters"
    IDD_CHOOSEPROB = 115,  // Binomial Spinner's "Choose Probability"
    IDD_LEFTPROB = 118,    // Binomial's "Choose Probability of Left"
    IDD_ALPHA = 123,
    IDD_ZENTRAL_LIMIT = 125,
    IDD_POWER = 127,
    IDD_CONFIDENCE = 129,
    IDD_BOOTSTRAP = 131,
    IDD_RANDOMIZATION = 133,
    IDD_NEWTYPEDLG = 30721,  // the framework's "New" list
};

// Controls, by dialog; numbers repeat from one dialog to the next.
enum ControlId : int {
    IDC_STATIC = -1,

    // The "New" list.
    IDC_NEWTYPE_LIST = 100,
    IDC_NEWTYPE_HELP = ID_HELP,

    // The About box.
    IDC_ABOUT_NAME = 101,
    IDC_ABOUT_VERSION = 102,

    // The four sampling dialogs; the population's radio buttons are one group, in this order.
    IDC_SAMPLE_SIZE = 1001,
    IDC_SAMPLES = 1002,
    IDC_SHAPE_UNIFORM = 1003,
    IDC_SHAPE_VSHAPED = 1004,
    IDC_SHAPE_TRIANGULAR = 1005,
    IDC_SHAPE_NORMAL = 1006,
    IDC_SHAPE_DATA = 1009,   // "Your data..."
    IDC_DATA_TEXT = 1010,    // the numbers typed or pasted
    IDC_SHAPE_DRAWN = 1031,  // "Drawn shape"
    IDC_SHAPE_BARS = 1032,   // its number of bars

    // Complete Means.
    IDC_COMPLETE_SAMPLE_SIZE = 1001,
    IDC_COMPLETE_POP_SIZE = 1002,

    // Correlation.
    IDC_PAIRS_EDIT = 1001,

    // Binomial, Central Spinner and Binomial Spinner.
    IDC_PROBLEFT = 1002,
    IDC_SLIM_SAMPLES = 1002,
    IDC_SLIM_UNIFORM = 1003,
    IDC_SLIM_VSHAPED = 1004,
    IDC_PROB_HALF = 1003,
    IDC_PROB_THREEQUARTERS = 1004,

    // Alpha: the distribution, then the tails.
    IDC_ALPHA_NORMAL = 1003,
    IDC_ALPHA_STUDENTS = 1004,
    IDC_ALPHA_CHISQUARE = 1005,
    IDC_ALPHA_ONE_TAILED = 1011,
    IDC_ALPHA_TWO_TAILED = 1012,

    // Power.
    IDC_POWER_SAMPLE_SIZE = 1002,

    // Confidence Intervals: the sampling dialogs' fields, a fifth population of 0s and 1s
    // with its chance of a 1, then the level and the kind of interval, a group each.
    IDC_CONF_ZERO_ONE = 1007,
    IDC_CONF_PROB = 1008,
    IDC_CONF_LEVEL_80 = 1011,
    IDC_CONF_LEVEL_90 = 1012,
    IDC_CONF_LEVEL_95 = 1013,
    IDC_CONF_LEVEL_99 = 1014,
    IDC_CONF_Z = 1021,
    IDC_CONF_T = 1022,
    IDC_CONF_WALD = 1023,
    IDC_CONF_WILSON = 1024,

    // Bootstrap: the number of resamples, then the data set, the statistic and the level, a
    // group each.
    IDC_BOOT_RESAMPLES = 1002,
    IDC_BOOT_DATA_SYMMETRIC = 1031,
    IDC_BOOT_DATA_SKEWED = 1032,
    IDC_BOOT_DATA_OUTLIER = 1033,
    IDC_BOOT_DATA_ZERO_ONE = 1034,
    IDC_BOOT_DATA_OWN = 1035,  // "Your data...", its numbers in IDC_DATA_TEXT
    IDC_BOOT_MEAN = 1041,
    IDC_BOOT_MEDIAN = 1042,
    IDC_BOOT_SD = 1043,
    IDC_BOOT_PROPORTION = 1044,
    IDC_BOOT_LEVEL_90 = 1051,
    IDC_BOOT_LEVEL_95 = 1052,
    IDC_BOOT_LEVEL_99 = 1053,

    // Randomization Test: the number of shuffles, then the data set, the statistic and the
    // sides, a group each.
    IDC_RAND_SHUFFLES = 1002,
    IDC_RAND_DATA_EFFECT = 1061,
    IDC_RAND_DATA_NONE = 1062,
    IDC_RAND_DATA_OWN = 1063,  // "Your data...", its values and groups in IDC_DATA_TEXT
    IDC_RAND_MEANS = 1071,
    IDC_RAND_MEDIANS = 1072,
    IDC_RAND_ONE_SIDED = 1081,
    IDC_RAND_TWO_SIDED = 1082,
};

// The main frame's bars and the panes of its status bar.
enum BarId : int {
    IDW_TOOLBAR = 59392,
    IDW_STATUS_BAR = 59393,
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,
};

// Strings of their own; a command's string is its status-bar prompt.
enum StringId : int {
    AFX_IDS_APP_TITLE = 57344,  // application title, caption of its message boxes
    AFX_IDS_IDLEMESSAGE = 57345,
    AFX_IDS_HELPMODEMESSAGE = 57346,
    IDS_INTRO_QUESTION = 61440,
    AFX_IDP_FAILED_TO_OPEN_DOC = 61441,
    AFX_IDP_FAILED_ACCESS_WRITE = 61442,
    AFX_IDP_FAILED_DISK_FULL = 61443,
    AFX_IDP_FAILED_IO_ERROR_WRITE = 61444,
    AFX_IDS_OPENFILE = 61445,  // file dialog titles
    AFX_IDS_SAVEFILE = 61446,
    AFX_IDS_ALLFILTER = 61447,
};

// --- Help contexts -------------------------------------------------------------------------

using fw::HelpContextOf;
using fw::HelpContextOfCommand;
// The main window's topic, where help goes when nothing nearer has one.
constexpr unsigned kHelpMainWindow = HelpContextOf(IDR_MAINFRAME);
// The Introduction, offered when the program starts.
constexpr unsigned kHelpIntroduction = 0x20087;

}  // namespace resources
