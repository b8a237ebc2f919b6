// The dialogue clips of lessons 1 and 2 beyond the narrated pages: the
// dialogue pages L1P5, L2P5, L1P8 and L2P8, and the copies that the
// written-answer pages L1P3, L1P6 and L2P6 carry. L1P6 plays L1P5's
// dialogue and L2P6 plays L2P5's, so each pair shares one cue list.
//
// Placeholder timing: the cue frames inside the runs are written to the
// runs, counts, intervals and bounds of each dialogue (checked by
// tests/lesson_dialogue) until the course's own timing replaces them; the
// first and last run of each list, the first cue of each speaker and the
// frames of secre's pose change on L1P5 are the course's. One run (a
// speaker's line, closed by its silent cue) per line.

#include "content/dialogue_clip.h"

namespace content {
namespace {

// Speaker numbers of the page-5 dialogues (speakers {"jefe", "secre"}).
constexpr int kJefe = 1;
constexpr int kSecre = 2;
// Speaker numbers of the page-8 dialogues (speakers {"hablante1", "hablante2"}).
constexpr int kH1 = 1;
constexpr int kH2 = 2;

// secre talks in pose 2 and closes with 1 up to frame 1021; frame 1188 sends
// her to pose 3 (a cue outside any run), and from 1199 she talks in 4 and
// closes with 3.
constexpr TalkCue kL1P5Cues[] = {
    {55, kJefe, 2}, {86, kJefe, 2}, {107, kJefe, 2}, {140, kJefe, 1},
    {153, kSecre, 2}, {203, kSecre, 2}, {229, kSecre, 2}, {262, kSecre, 2}, {305, kSecre, 1},
    {317, kJefe, 2}, {356, kJefe, 2}, {367, kJefe, 2}, {389, kJefe, 2}, {400, kJefe, 2}, {421, kJefe, 1},
    {433, kSecre, 2}, {464, kSecre, 2}, {503, kSecre, 2}, {528, kSecre, 2}, {562, kSecre, 1},
    {574, kJefe, 2}, {618, kJefe, 2}, {635, kJefe, 2}, {661, kJefe, 2}, {672, kJefe, 2}, {695, kJefe, 1},
    {718, kSecre, 2}, {755, kSecre, 2}, {783, kSecre, 2}, {804, kSecre, 2}, {838, kSecre, 1},
    {851, kJefe, 2}, {866, kJefe, 2}, {884, kJefe, 2}, {923, kJefe, 2}, {942, kJefe, 2}, {960, kJefe, 1},
    {972, kSecre, 2}, {983, kSecre, 2}, {1001, kSecre, 2}, {1021, kSecre, 1},
    {1044, kJefe, 2}, {1057, kJefe, 2}, {1094, kJefe, 2}, {1114, kJefe, 2}, {1145, kJefe, 2}, {1181, kJefe, 1},
    {1188, kSecre, 3},
    {1199, kSecre, 4}, {1236, kSecre, 4}, {1249, kSecre, 4}, {1293, kSecre, 4}, {1308, kSecre, 4}, {1334, kSecre, 3},
    {1346, kJefe, 2}, {1381, kJefe, 2}, {1394, kJefe, 2}, {1417, kJefe, 2}, {1446, kJefe, 2}, {1488, kJefe, 1},
    {1508, kSecre, 4}, {1541, kSecre, 4}, {1559, kSecre, 4}, {1589, kSecre, 4}, {1615, kSecre, 3},
    {1627, kJefe, 2}, {1643, kJefe, 2}, {1660, kJefe, 2}, {1681, kJefe, 1},
    {1693, kSecre, 4}, {1719, kSecre, 4}, {1752, kSecre, 3},
};

constexpr TalkCue kL1P8Cues[] = {
    {26, kH2, 2}, {37, kH2, 2}, {52, kH2, 1},
    {67, kH2, 2}, {82, kH2, 2}, {94, kH2, 2}, {105, kH2, 2}, {116, kH2, 2}, {122, kH2, 2},
        {135, kH2, 2}, {149, kH2, 2}, {160, kH2, 1},
    {193, kH1, 2}, {205, kH1, 2}, {211, kH1, 2}, {217, kH1, 2}, {227, kH1, 2}, {236, kH1, 2},
        {242, kH1, 2}, {255, kH1, 1},
    {280, kH1, 2}, {292, kH1, 2}, {299, kH1, 2}, {314, kH1, 2}, {321, kH1, 2}, {335, kH1, 2},
        {341, kH1, 2}, {354, kH1, 1},
    {360, kH2, 2}, {370, kH2, 2}, {378, kH2, 2}, {386, kH2, 2}, {400, kH2, 2}, {409, kH2, 1},
    {434, kH2, 2}, {448, kH2, 2}, {458, kH2, 2}, {467, kH2, 2}, {480, kH2, 2}, {491, kH2, 1},
    {497, kH2, 2}, {504, kH2, 2}, {510, kH2, 2}, {516, kH2, 2}, {531, kH2, 2}, {537, kH2, 1},
    {557, kH2, 2}, {567, kH2, 2}, {576, kH2, 2}, {586, kH2, 2}, {599, kH2, 2}, {614, kH2, 1},
    {625, kH2, 2}, {635, kH2, 2}, {641, kH2, 2}, {651, kH2, 2}, {665, kH2, 2}, {672, kH2, 1},
    {693, kH2, 2}, {699, kH2, 2}, {713, kH2, 2}, {725, kH2, 2}, {733, kH2, 2}, {744, kH2, 1},
    {777, kH2, 2}, {783, kH2, 2}, {789, kH2, 2}, {798, kH2, 2}, {809, kH2, 2}, {817, kH2, 1},
    {829, kH2, 2}, {835, kH2, 2}, {844, kH2, 2}, {853, kH2, 2}, {863, kH2, 2}, {873, kH2, 1},
    {905, kH2, 2}, {914, kH2, 2}, {920, kH2, 2}, {932, kH2, 2}, {938, kH2, 1},
    {949, kH1, 2}, {955, kH1, 2}, {961, kH1, 2}, {968, kH1, 2}, {974, kH1, 2}, {981, kH1, 2},
        {987, kH1, 2}, {998, kH1, 1},
    {1009, kH1, 2}, {1015, kH1, 2}, {1030, kH1, 2}, {1041, kH1, 2}, {1050, kH1, 2}, {1056, kH1, 2},
        {1068, kH1, 2}, {1081, kH1, 1},
    {1098, kH1, 2}, {1107, kH1, 2}, {1119, kH1, 2}, {1126, kH1, 2}, {1140, kH1, 2}, {1147, kH1, 2},
        {1156, kH1, 2}, {1162, kH1, 1},
    {1169, kH1, 2}, {1175, kH1, 2}, {1181, kH1, 2}, {1192, kH1, 2}, {1203, kH1, 2}, {1211, kH1, 2},
        {1217, kH1, 2}, {1231, kH1, 1},
    {1250, kH1, 2}, {1256, kH1, 2}, {1268, kH1, 2}, {1274, kH1, 2}, {1283, kH1, 2}, {1289, kH1, 2},
        {1296, kH1, 2}, {1306, kH1, 1},
    {1323, kH1, 2}, {1336, kH1, 2}, {1342, kH1, 2}, {1350, kH1, 2}, {1359, kH1, 2}, {1368, kH1, 2},
        {1378, kH1, 1},
    {1384, kH1, 2}, {1394, kH1, 2}, {1403, kH1, 2}, {1409, kH1, 2}, {1422, kH1, 2}, {1428, kH1, 2},
        {1443, kH1, 1},
    {1453, kH2, 2}, {1459, kH2, 2}, {1469, kH2, 2}, {1481, kH2, 2}, {1493, kH2, 1},
    {1499, kH1, 2}, {1506, kH1, 2}, {1512, kH1, 2}, {1523, kH1, 2}, {1529, kH1, 2}, {1542, kH1, 2},
        {1554, kH1, 2}, {1561, kH1, 1},
    {1577, kH1, 2}, {1583, kH1, 2}, {1589, kH1, 2}, {1602, kH1, 2}, {1615, kH1, 2}, {1623, kH1, 2},
        {1636, kH1, 2}, {1649, kH1, 1},
    {1678, kH2, 2}, {1685, kH2, 2}, {1692, kH2, 2}, {1700, kH2, 1},
};

constexpr TalkCue kL2P5Cues[] = {
    {45, kSecre, 2}, {92, kSecre, 1},
    {115, kJefe, 2}, {146, kJefe, 2}, {155, kJefe, 2}, {172, kJefe, 2}, {193, kJefe, 1},
    {207, kSecre, 2}, {216, kSecre, 2}, {238, kSecre, 2}, {247, kSecre, 2}, {269, kSecre, 1},
    {290, kJefe, 2}, {320, kJefe, 2}, {329, kJefe, 2}, {340, kJefe, 2}, {356, kJefe, 1},
    {379, kSecre, 2}, {394, kSecre, 2}, {433, kSecre, 2}, {457, kSecre, 2}, {473, kSecre, 1},
    {491, kJefe, 2}, {518, kJefe, 2}, {554, kJefe, 2}, {592, kJefe, 2}, {632, kJefe, 1},
    {639, kSecre, 2}, {648, kSecre, 2}, {661, kSecre, 2}, {691, kSecre, 2}, {722, kSecre, 1},
    {748, kJefe, 2}, {774, kJefe, 2}, {789, kJefe, 2}, {804, kJefe, 1},
    {827, kSecre, 2}, {860, kSecre, 2}, {869, kSecre, 2}, {878, kSecre, 2}, {908, kSecre, 1},
    {930, kJefe, 2}, {939, kJefe, 2}, {976, kJefe, 2}, {989, kJefe, 1},
    {996, kSecre, 2}, {1010, kSecre, 1},
    {1023, kSecre, 2}, {1044, kSecre, 2}, {1087, kSecre, 2}, {1102, kSecre, 1},
    {1109, kJefe, 2}, {1127, kJefe, 2}, {1147, kJefe, 1},
    {1156, kSecre, 2}, {1183, kSecre, 2}, {1196, kSecre, 2}, {1216, kSecre, 1},
};

constexpr TalkCue kL2P8Cues[] = {
    {26, kH2, 2}, {36, kH2, 2}, {47, kH2, 2}, {58, kH2, 2}, {69, kH2, 2}, {80, kH2, 2},
        {93, kH2, 2}, {106, kH2, 2}, {117, kH2, 2}, {128, kH2, 2}, {139, kH2, 2}, {152, kH2, 2},
        {165, kH2, 1},
    {199, kH1, 2}, {207, kH1, 2}, {215, kH1, 2}, {231, kH1, 2}, {240, kH1, 2}, {250, kH1, 2},
        {255, kH1, 2}, {266, kH1, 2}, {276, kH1, 1},
    {287, kH1, 2}, {295, kH1, 2}, {300, kH1, 2}, {312, kH1, 2}, {325, kH1, 2}, {342, kH1, 2},
        {350, kH1, 2}, {357, kH1, 2}, {372, kH1, 1},
    {397, kH2, 2}, {414, kH2, 2}, {430, kH2, 2}, {447, kH2, 2}, {464, kH2, 1},
    {472, kH1, 2}, {482, kH1, 2}, {496, kH1, 2}, {504, kH1, 2}, {520, kH1, 2}, {534, kH1, 2},
        {541, kH1, 2}, {549, kH1, 2}, {555, kH1, 2}, {572, kH1, 1},
    {592, kH1, 2}, {609, kH1, 2}, {625, kH1, 2}, {634, kH1, 2}, {641, kH1, 2}, {654, kH1, 2},
        {667, kH1, 2}, {679, kH1, 2}, {696, kH1, 1},
    {707, kH2, 2}, {722, kH2, 2}, {733, kH2, 2}, {742, kH2, 2}, {751, kH2, 1},
    {770, kH2, 2}, {776, kH2, 2}, {783, kH2, 2}, {795, kH2, 2}, {812, kH2, 1},
    {846, kH2, 2}, {863, kH2, 2}, {879, kH2, 2}, {891, kH2, 2}, {899, kH2, 1},
    {919, kH2, 2}, {936, kH2, 2}, {946, kH2, 2}, {959, kH2, 2}, {973, kH2, 1},
    {1010, kH2, 2}, {1027, kH2, 2}, {1043, kH2, 2}, {1053, kH2, 2}, {1061, kH2, 1},
    {1074, kH2, 2}, {1086, kH2, 2}, {1103, kH2, 2}, {1120, kH2, 2}, {1130, kH2, 1},
    {1161, kH2, 2}, {1177, kH2, 2}, {1191, kH2, 2}, {1203, kH2, 2}, {1208, kH2, 1},
    {1226, kH2, 2}, {1234, kH2, 2}, {1239, kH2, 2}, {1249, kH2, 2}, {1260, kH2, 1},
    {1290, kH2, 2}, {1307, kH2, 2}, {1324, kH2, 2}, {1335, kH2, 2}, {1344, kH2, 1},
    {1368, kH2, 2}, {1375, kH2, 2}, {1392, kH2, 2}, {1408, kH2, 2}, {1422, kH2, 1},
    {1436, kH2, 2}, {1450, kH2, 2}, {1467, kH2, 2}, {1480, kH2, 2}, {1495, kH2, 1},
    {1516, kH1, 2}, {1526, kH1, 2}, {1538, kH1, 1},
};

constexpr std::array<std::string_view, 2> kOffice = {"jefe", "secre"};
constexpr std::array<std::string_view, 2> kHablantes = {"hablante1", "hablante2"};

using W = Wiring;
using End = ClipEnd;

// Every control sends secre (hablante2) to pose 1 first, then jefe
// (hablante1): the model's order.
const DialogueClipData kClips[] = {
    // The written page L1P3 shows a clip with no speakers and no cues.
    {.page = "L1P3", .className = "Symbol1copy3_50", .endFrame = 973, .wiring = W::B,
     .backButton = "reinicio_btn", .end = End::StopOnly, .cues = {}},
    {.page = "L1P5", .className = "Symbol1copy_94", .endFrame = 1772, .wiring = W::B, .speakers = kOffice,
     .backButton = "renicio_btn", .end = End::StopThenResumePage, .cues = kL1P5Cues},
    {.page = "L1P6", .className = "Symbol1copy3_41", .endFrame = 1772, .wiring = W::B, .speakers = kOffice,
     .backButton = "reinicio_btn", .end = End::StopOnly, .cues = kL1P5Cues},
    // L1P8's back control sends both speakers to pose 1 before it jumps, so a
    // cue on the landing frame sets its pose and that pose stands.
    {.page = "L1P8", .className = "Symbol1copy_64", .endFrame = 1718, .wiring = W::A, .speakers = kHablantes,
     .backButton = "renicio_btn", .end = End::StopThenResumePage, .backResetsPosesFirst = true,
     .cues = kL1P8Cues},
    {.page = "L2P5", .className = "Symbol1copy_1", .endFrame = 1236, .wiring = W::B, .speakers = kOffice,
     .backButton = "renicio_btn", .end = End::StopThenResumePage, .cues = kL2P5Cues},
    {.page = "L2P6", .className = "Symbol1copy3_35", .endFrame = 1236, .wiring = W::B, .speakers = kOffice,
     .backButton = "reinicio_btn", .end = End::StopOnly, .cues = kL2P5Cues},
    // Same class name as L2P5's clip, but another file's and another clip.
    {.page = "L2P8", .className = "Symbol1copy_1", .endFrame = 1557, .wiring = W::A, .speakers = kHablantes,
     .backButton = "renicio_btn", .end = End::StopThenResumePage, .cues = kL2P8Cues},
};

}  // namespace

std::span<const DialogueClipData> lessonDialogueClipsL12() { return kClips; }

}  // namespace content
