// The dialogue clips of lessons 3 and 4 beyond the narrated pages: the
// dialogue pages L3P5, L3P8, L4P5 and L4P8, and the copies of the page-5
// dialogues that the written-answer pages L3P6 and L4P6 carry (each copy
// shares its page-5 cue list); and the tap-to-play clip of L4P5.
//
// Placeholder timing: the cue frames inside the turns are written to the
// turns, counts, poses, intervals and bounds of each dialogue (checked by
// tests/lesson_dialogue34) until the course's own timing replaces them; the
// cues the course names (each turn's bounds, the pauses, the pose changes)
// are the course's. One source line per line of speech, closed by its
// silent cue (pose 1).

#include "content/dialogue_clip.h"
#include "content/tap_clips.h"

namespace content {
namespace {

// Speaker numbers of L3P5's dialogue (speakers {"hablante3", "hablante4"}).
constexpr int kH3 = 1;
constexpr int kH4 = 2;
// Speaker numbers of the page-8 dialogues (speakers {"hablante1", "hablante2"}).
constexpr int kH1 = 1;
constexpr int kH2 = 2;
// Speaker numbers of L4P5's dialogue (speakers {"hablante7", "jefe"}).
constexpr int kH7 = 1;
constexpr int kJefe = 2;

// hablante3 pauses inside its turns on 363, 854 and 1150; hablante4 talks in
// pose 4 through the first five cues of its first turn and through its third.
constexpr TalkCue kL3P5Cues[] = {
    {76, kH3, 2}, {89, kH3, 2}, {102, kH3, 4}, {126, kH3, 1},
    {135, kH4, 4}, {147, kH4, 4}, {174, kH4, 4}, {191, kH4, 4}, {210, kH4, 4}, {231, kH4, 2}, {252, kH4, 2},
        {273, kH4, 2}, {294, kH4, 2}, {318, kH4, 1},
    {330, kH3, 2}, {363, kH3, 1},
    {377, kH3, 2}, {395, kH3, 2}, {413, kH3, 2}, {431, kH3, 2}, {452, kH3, 1},
    {462, kH4, 2}, {480, kH4, 2}, {499, kH4, 2}, {517, kH4, 2}, {518, kH4, 1},
    {530, kH3, 2}, {553, kH3, 2}, {576, kH3, 2}, {599, kH3, 2}, {622, kH3, 2}, {644, kH3, 1},
    {662, kH4, 4}, {681, kH4, 4}, {701, kH4, 4}, {721, kH4, 4}, {741, kH4, 4}, {763, kH4, 1},
    {771, kH3, 2}, {808, kH3, 2}, {831, kH3, 2}, {854, kH3, 1},
    {861, kH3, 2}, {889, kH3, 2}, {917, kH3, 1},
    {929, kH4, 2}, {951, kH4, 2}, {973, kH4, 2}, {995, kH4, 2}, {1017, kH4, 2}, {1039, kH4, 2},
        {1061, kH4, 2}, {1088, kH4, 1},
    {1102, kH3, 3}, {1126, kH3, 2}, {1150, kH3, 1},
    {1165, kH3, 2}, {1190, kH3, 2}, {1215, kH3, 1},
    {1227, kH4, 2}, {1247, kH4, 2}, {1267, kH4, 2}, {1287, kH4, 2}, {1307, kH4, 2}, {1328, kH4, 1},
    {1340, kH3, 2}, {1369, kH3, 4}, {1393, kH3, 4}, {1420, kH3, 2}, {1447, kH3, 2}, {1474, kH3, 2},
        {1501, kH3, 2}, {1521, kH3, 2}, {1541, kH3, 3}, {1563, kH3, 3}, {1585, kH3, 1},
    {1597, kH4, 2}, {1605, kH4, 3}, {1623, kH4, 3}, {1647, kH4, 2}, {1671, kH4, 2}, {1695, kH4, 2},
        {1719, kH4, 2}, {1745, kH4, 1},
    {1757, kH3, 2}, {1777, kH3, 4}, {1796, kH3, 4}, {1812, kH3, 2}, {1829, kH3, 3}, {1852, kH3, 1},
};

// Five turns; the pose-1 cues inside a turn are pauses between two lines.
constexpr TalkCue kL3P8Cues[] = {
    {32, kH2, 2}, {40, kH2, 2}, {50, kH2, 2}, {60, kH2, 2}, {70, kH2, 2}, {80, kH2, 2}, {90, kH2, 2},
        {100, kH2, 2}, {110, kH2, 2}, {120, kH2, 2}, {132, kH2, 2}, {144, kH2, 2}, {156, kH2, 1},
    {188, kH1, 2}, {198, kH1, 2}, {208, kH1, 2}, {218, kH1, 2}, {228, kH1, 2}, {238, kH1, 2}, {248, kH1, 2},
        {258, kH1, 2}, {268, kH1, 2}, {278, kH1, 2}, {288, kH1, 2}, {298, kH1, 2}, {308, kH1, 2},
        {318, kH1, 2}, {331, kH1, 1},
    {343, kH1, 2}, {353, kH1, 2}, {363, kH1, 2}, {373, kH1, 2}, {383, kH1, 2}, {393, kH1, 2}, {403, kH1, 2},
        {413, kH1, 2}, {423, kH1, 2}, {432, kH1, 1},
    {444, kH1, 2}, {452, kH1, 2}, {460, kH1, 2}, {468, kH1, 2}, {476, kH1, 2}, {486, kH1, 2}, {494, kH1, 2},
        {503, kH1, 2}, {513, kH1, 1},
    {542, kH2, 2}, {554, kH2, 2}, {566, kH2, 2}, {578, kH2, 2}, {590, kH2, 2}, {601, kH2, 2}, {613, kH2, 1},
    {623, kH2, 2}, {631, kH2, 2}, {640, kH2, 1},
    {650, kH2, 2}, {658, kH2, 2}, {666, kH2, 2}, {674, kH2, 1},
    {684, kH2, 2}, {694, kH2, 2}, {703, kH2, 1},
    {713, kH2, 2}, {726, kH2, 2}, {739, kH2, 1},
    {771, kH1, 2}, {800, kH1, 2}, {810, kH1, 2}, {820, kH1, 2}, {831, kH1, 2}, {842, kH1, 1},
    {854, kH1, 2}, {864, kH1, 2}, {874, kH1, 2}, {886, kH1, 1},
    {899, kH1, 2}, {909, kH1, 2}, {921, kH1, 1},
    {933, kH1, 2}, {943, kH1, 2}, {955, kH1, 1},
    {968, kH1, 2}, {978, kH1, 2}, {988, kH1, 2}, {1000, kH1, 1},
    {1012, kH1, 2}, {1022, kH1, 2}, {1034, kH1, 1},
    {1047, kH1, 2}, {1057, kH1, 2}, {1069, kH1, 1},
    {1081, kH1, 2}, {1091, kH1, 2}, {1101, kH1, 2}, {1113, kH1, 1},
    {1126, kH1, 2}, {1136, kH1, 2}, {1148, kH1, 1},
    {1160, kH1, 2}, {1170, kH1, 2}, {1181, kH1, 1},
    {1194, kH1, 2}, {1204, kH1, 2}, {1214, kH1, 2}, {1225, kH1, 1},
    {1237, kH1, 2}, {1247, kH1, 2}, {1258, kH1, 1},
    {1271, kH1, 2}, {1281, kH1, 2}, {1292, kH1, 1},
    {1304, kH1, 2}, {1314, kH1, 2}, {1325, kH1, 1},
    {1335, kH1, 2}, {1346, kH1, 1},
    {1382, kH2, 2}, {1395, kH2, 2}, {1401, kH2, 1},
};

// Eight turns; jefe pauses inside his first two (134, 507).
constexpr TalkCue kL4P5Cues[] = {
    {15, kH7, 2}, {33, kH7, 2}, {51, kH7, 2}, {74, kH7, 1},
    {99, kJefe, 2}, {134, kJefe, 1},
    {157, kJefe, 2}, {184, kJefe, 1},
    {220, kH7, 2}, {248, kH7, 2}, {276, kH7, 2}, {304, kH7, 2}, {332, kH7, 2}, {360, kH7, 2}, {388, kH7, 2},
        {417, kH7, 2}, {447, kH7, 1},
    {462, kJefe, 2}, {507, kJefe, 1},
    {529, kJefe, 2}, {555, kJefe, 2}, {581, kJefe, 1},
    {606, kH7, 2}, {634, kH7, 2}, {662, kH7, 2}, {690, kH7, 2}, {718, kH7, 2}, {746, kH7, 2}, {774, kH7, 2},
        {802, kH7, 2}, {830, kH7, 2}, {858, kH7, 2}, {887, kH7, 2}, {916, kH7, 2}, {947, kH7, 1},
    {955, kJefe, 2}, {998, kJefe, 2}, {1024, kJefe, 2}, {1050, kJefe, 2}, {1076, kJefe, 2}, {1102, kJefe, 2},
        {1128, kJefe, 2}, {1154, kJefe, 2}, {1175, kJefe, 2}, {1196, kJefe, 1},
    {1214, kH7, 2}, {1233, kH7, 2}, {1252, kH7, 2}, {1271, kH7, 2}, {1290, kH7, 2}, {1309, kH7, 2},
        {1328, kH7, 2}, {1346, kH7, 2}, {1363, kH7, 1},
    {1386, kJefe, 2}, {1401, kJefe, 2}, {1418, kJefe, 2}, {1439, kJefe, 1},
};

// Five turns of one or more lines, each line closed by its silent cue.
constexpr TalkCue kL4P8Cues[] = {
    {37, kH2, 2}, {50, kH2, 2}, {63, kH2, 2}, {76, kH2, 2}, {89, kH2, 2}, {102, kH2, 2}, {115, kH2, 2},
        {128, kH2, 2}, {141, kH2, 2}, {153, kH2, 1},
    {181, kH1, 2}, {191, kH1, 2}, {201, kH1, 2}, {212, kH1, 2}, {222, kH1, 2}, {232, kH1, 2}, {243, kH1, 2},
        {253, kH1, 2}, {263, kH1, 2}, {274, kH1, 2}, {284, kH1, 2}, {294, kH1, 2}, {305, kH1, 2},
        {317, kH1, 1},
    {335, kH1, 2}, {345, kH1, 2}, {355, kH1, 2}, {365, kH1, 2}, {375, kH1, 2}, {385, kH1, 2}, {395, kH1, 2},
        {405, kH1, 2}, {415, kH1, 1},
    {427, kH1, 2}, {435, kH1, 2}, {443, kH1, 2}, {451, kH1, 2}, {459, kH1, 2}, {467, kH1, 1},
    {500, kH2, 2}, {510, kH2, 2}, {520, kH2, 2}, {530, kH2, 2}, {540, kH2, 2}, {550, kH2, 2}, {560, kH2, 1},
    {572, kH2, 2}, {587, kH2, 2}, {594, kH2, 2}, {604, kH2, 2}, {614, kH2, 2}, {624, kH2, 2}, {631, kH2, 1},
    {640, kH2, 2}, {650, kH2, 2}, {660, kH2, 2}, {670, kH2, 2}, {680, kH2, 2}, {690, kH2, 1},
    {702, kH2, 2}, {712, kH2, 2}, {722, kH2, 2}, {732, kH2, 2}, {742, kH2, 2}, {752, kH2, 2}, {762, kH2, 1},
    {774, kH2, 2}, {784, kH2, 2}, {794, kH2, 2}, {804, kH2, 2}, {814, kH2, 2}, {824, kH2, 1},
    {836, kH2, 2}, {847, kH2, 2}, {858, kH2, 2}, {869, kH2, 2}, {880, kH2, 2}, {891, kH2, 1},
    {923, kH1, 2}, {933, kH1, 2}, {943, kH1, 2}, {953, kH1, 2}, {963, kH1, 2}, {976, kH1, 1},
    {986, kH1, 2}, {996, kH1, 2}, {1006, kH1, 2}, {1016, kH1, 2}, {1026, kH1, 1},
    {1036, kH1, 2}, {1046, kH1, 2}, {1056, kH1, 2}, {1066, kH1, 2}, {1076, kH1, 1},
    {1086, kH1, 2}, {1094, kH1, 2}, {1102, kH1, 2}, {1110, kH1, 2}, {1119, kH1, 1},
    {1152, kH2, 2}, {1160, kH2, 2}, {1171, kH2, 1},
};

constexpr std::array<std::string_view, 2> kL3P5Speakers = {"hablante3", "hablante4"};
constexpr std::array<std::string_view, 2> kL4P5Speakers = {"hablante7", "jefe"};
constexpr std::array<std::string_view, 2> kHablantes = {"hablante1", "hablante2"};

using W = Wiring;
using End = ClipEnd;

// The page-5 clips name their speakers in the order the controls reset them;
// the page-8 clips reset hablante2 first. L4P8's jumps leave the poses as
// they are; only its pause sends both speakers to pose 1.
const DialogueClipData kClips[] = {
    {.page = "L3P5", .className = "Symbol1copy_1", .endFrame = 1871, .wiring = W::B, .speakers = kL3P5Speakers,
     .backButton = "renicio_btn", .end = End::StopThenResumePage, .poseResetOrder = {1, 2}, .cues = kL3P5Cues},
    {.page = "L3P6", .className = "Symbol1copy3_35", .endFrame = 1871, .wiring = W::B, .speakers = kL3P5Speakers,
     .backButton = "reinicio_btn", .end = End::StopOnly, .poseResetOrder = {1, 2}, .cues = kL3P5Cues},
    // Same class name as L3P5's clip, but another file's and another clip.
    {.page = "L3P8", .className = "Symbol1copy_1", .endFrame = 1419, .wiring = W::A, .speakers = kHablantes,
     .backButton = "renicio_btn", .end = End::StopThenResumePage, .cues = kL3P8Cues},
    {.page = "L4P5", .className = "Symbol1copy_1", .endFrame = 1456, .wiring = W::B, .speakers = kL4P5Speakers,
     .backButton = "renicio_btn", .end = End::StopThenResumePage, .poseResetOrder = {1, 2}, .cues = kL4P5Cues},
    {.page = "L4P6", .className = "Symbol1copy3_42", .endFrame = 1456, .wiring = W::B, .speakers = kL4P5Speakers,
     .backButton = "reinicio_btn", .end = End::StopOnly, .poseResetOrder = {1, 2}, .cues = kL4P5Cues},
    {.page = "L4P8", .className = "Symbol1copy_1", .endFrame = 1184, .wiring = W::A, .speakers = kHablantes,
     .backButton = "renicio_btn", .end = End::StopThenResumePage, .jumpsResetPoses = false, .cues = kL4P8Cues},
};

// Unlike L1P5's, this one silences every sound before it plays.
constexpr TapClip kSilencingTaps[] = {{"L4P5", "Symbol14copy9_67", 45}};

}  // namespace

std::span<const DialogueClipData> lessonDialogueClipsL34() { return kClips; }

std::span<const TapClip> silencingTapClips() { return kSilencingTaps; }

}  // namespace content
