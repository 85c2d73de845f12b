/*
 * Checks the geometry that layoutCourse derives from a LevelData: section ranges along z, trigger
 * volumes, lanes, tutorial zones, the finish and the error texts. The first two tests walk the
 * shipped levels and check relations between neighbouring parts, carrying the end of the previous
 * section forward as they go. The other four build small levels with levelOf, where positions,
 * counts or messages can be worked out by hand. A layout result must be tested before its value is
 * dereferenced, so the tests that read a layout assert on it first and print its error. Nothing is
 * shared between tests, so they can run in any order.
 */
#include "content/course/course_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using content::CourseLayout;
using content::CourseMeasures;
using content::CourseSection;
using content::LevelData;
using content::SectionKind;
using content::SectionLayout;
using content::VolumeBox;

namespace {

// A failed load is recorded as a test failure and gives an empty list, so a caller's loop would
// pass without checking anything. Callers therefore also need a check on the number of levels or
// zones they saw.
std::vector<LevelData> shippedLevels() {
    auto loaded = content::loadLevels(content::assetsDirectory() + "/levels.json");
    // ASSERT_TRUE cannot be used here, because it returns without a value and this function has
    // one to return.
    EXPECT_TRUE(loaded) << loaded.error;
    return loaded ? *loaded.value : std::vector<LevelData>{};
}

// The defaults give a level that fails for nothing but its sections: a finish run of 20 and no
// tutorial zones. The tutorials are indexes of the sections that a zone stands before.
LevelData levelOf(std::vector<CourseSection> sections, float runToFinish = 20,
                  std::vector<int> tutorials = {}) {
    LevelData level;
    level.table.Name = "Test Level";
    level.sections = std::move(sections);
    level.runToFinish = runToFinish;
    level.tutorialBefore = std::move(tutorials);
    return level;
}

// Compares along z only; the small tolerance lets a box that shares an edge with its section pass
// despite float rounding.
bool within(const VolumeBox& box, content::ZRange range) {
    return box.minZ() >= range.begin - 1e-4f && box.maxZ() <= range.end + 1e-4f;
}

// Boxes across the track must cover all five lanes with room for a runner's capsule.
void expectAcrossTrack(const VolumeBox& box, const std::string& what) {
    // Lane 4 is the outermost lane on the positive side and 0.5 is the capsule radius. With the
    // box centred on x 0, covering that side covers the mirrored lane too.
    EXPECT_GE(box.size.x * 0.5f, content::laneX(4) + 0.5f) << what;
    EXPECT_FLOAT_EQ(box.center.x, 0.0f) << what;
}

} // namespace

TEST(CourseLayout, EveryShippedCourseIsOrderedAndItsVolumesSitInsideTheirSections) {
    const auto levels = shippedLevels();
    // This also catches a failed load, whose empty list would skip the loop below. The count has
    // to change together with the number of levels in levels.json.
    ASSERT_EQ(levels.size(), 10u);
    for (const LevelData& level : levels) {
        SCOPED_TRACE(level.table.Name);
        auto laid = content::layoutCourse(level);
        ASSERT_TRUE(laid) << laid.error;
        const CourseLayout& layout = *laid.value;
        // Both lists are indexed with the same i below, so unequal sizes must stop the test here.
        ASSERT_EQ(layout.sections.size(), level.sections.size());

        float previousEnd = 0; // the start line
        for (size_t i = 0; i < layout.sections.size(); ++i) {
            SCOPED_TRACE("section " + std::to_string(i));
            const SectionLayout& s = layout.sections[i];
            EXPECT_EQ(s.kind, level.sections[i].kind);
            EXPECT_FLOAT_EQ(s.range.length(), level.sections[i].length);
            // runBefore is the gap from the end of the previous section, or from z 0 for the
            // first, and not a position on the track.
            EXPECT_FLOAT_EQ(s.range.begin - previousEnd, level.sections[i].runBefore);
            EXPECT_GE(s.range.begin, previousEnd + CourseMeasures::minRunBefore);
            previousEnd = s.range.end;

            if (s.kind == SectionKind::Hurdle) {
                ASSERT_FALSE(s.hurdleRows.empty());
                // The lowest z at which the next row may begin. It moves to the far edge of each
                // row's end volume, so rows that overlap or run out of order fail.
                float rowFloor = s.range.begin;
                for (const auto& row : s.hurdleRows) {
                    for (int id = 0; id < content::kRacerCount; ++id) {
                        const VolumeBox& start = row.laneStarts[id];
                        EXPECT_TRUE(within(start, s.range));
                        EXPECT_GE(start.minZ(), rowFloor - 1e-4f);
                        EXPECT_FLOAT_EQ(start.center.x, content::laneX(id));
                        EXPECT_LE(start.size.x, CourseMeasures::laneWidth)
                            << "a lane start reaches into the next lane";
                        // A racer thrown 0.2 s after the start volume at up to 20 units/s stops short of the
                        // bar.
                        EXPECT_GE(row.barZ - start.maxZ(), 0.2f * 20.0f + 0.4f);
                    }
                    // The end volume lies wholly beyond the bar, so a racer cannot reach it before
                    // passing the bar.
                    EXPECT_GT(row.end.minZ(), row.barZ);
                    EXPECT_TRUE(within(row.end, s.range));
                    expectAcrossTrack(row.end, "hurdle end");
                    rowFloor = row.end.maxZ();
                }
                // Hurdle sections keep their volumes per row, so the section-wide start, middle
                // and end checks below do not apply to them.
                continue;
            }
            EXPECT_TRUE(within(s.start, s.range));
            EXPECT_TRUE(within(s.end, s.range));
            expectAcrossTrack(s.start, "start");
            expectAcrossTrack(s.end, "end");
            const bool checksInside = s.kind != SectionKind::Wall;
            // Asserted rather than expected, because the skateboard branch below dereferences the
            // middle volume without asking again.
            ASSERT_EQ(s.middle.has_value(), checksInside);
            if (s.middle) {
                EXPECT_TRUE(within(*s.middle, s.range));
                EXPECT_LE(s.start.maxZ(), s.middle->minZ() + 1e-4f);
                EXPECT_LE(s.middle->maxZ(), s.end.minZ() + 1e-4f);
            }
            if (s.kind == SectionKind::Wall) {
                // The end volume waits above the wall's top, over the climber at the face.
                EXPECT_GT(s.end.minY(), CourseMeasures::wallHeight);
                // For a wall the end volume overlaps the start volume along z, from its centre or
                // earlier to its far edge or later. Height alone keeps the two apart, unlike in
                // the other kinds.
                EXPECT_LE(s.end.minZ(), s.start.center.z);
                EXPECT_GE(s.end.maxZ(), s.start.maxZ());
            } else {
                EXPECT_LT(s.start.maxZ(), s.end.minZ());
                EXPECT_LE(s.start.minY(), -0.4f); // a racer's feet on the ground are inside
            }
            if (s.kind == SectionKind::SkateboardRamp) {
                ASSERT_EQ(s.targets.size(), static_cast<size_t>(content::kRacerCount));
                for (int id = 0; id < content::kRacerCount; ++id) {
                    EXPECT_FLOAT_EQ(s.targets[id].x, content::laneX(id));
                    EXPECT_FLOAT_EQ(s.targets[id].y, 0.0f);
                    // Before the start volume, so a recovered racer starts its run again.
                    EXPECT_LT(s.targets[id].z, s.start.minZ());
                    // The target must also stay clear of the previous section, or of the start
                    // line for the first one, so a recovered racer lands on the open run between
                    // them.
                    EXPECT_GT(s.targets[id].z, i == 0 ? 0.0f : layout.sections[i - 1].range.end);
                }
                ASSERT_TRUE(s.skateReset.has_value());
                EXPECT_LT(s.skateReset->maxY(), -1.0f); // well below the track
                // A racer's body (0.8 long) has left the middle volume, whose check also acts
                // during the landing, before the end volume ends the run.
                EXPECT_GT(s.end.minZ() - s.middle->maxZ(), 0.8f);
            } else {
                EXPECT_TRUE(s.targets.empty());
            }
        }
        EXPECT_FLOAT_EQ(layout.finishZ, previousEnd + level.runToFinish);
        EXPECT_GT(layout.finish.minZ(), previousEnd);
        EXPECT_FLOAT_EQ(layout.finish.minZ(), layout.finishZ);
        expectAcrossTrack(layout.finish, "finish");
        // The track reaches behind the start line at z 0 and past the far edge of the finish
        // volume, so there is ground at both ends of the race.
        EXPECT_LT(layout.track.begin, 0.0f);
        EXPECT_GT(layout.track.end, layout.finish.maxZ());
    }
}

TEST(CourseLayout, TutorialZonesStandInTheOpenTrackBeforeTheirSections) {
    const auto levels = shippedLevels();
    // Counts the zones checked, since a course without tutorials passes the inner loop untouched.
    // The final expectation fails if no shipped level had a zone.
    int zones = 0;
    for (const LevelData& level : levels) {
        SCOPED_TRACE(level.table.Name);
        auto laid = content::layoutCourse(level);
        ASSERT_TRUE(laid) << laid.error;
        const CourseLayout& layout = *laid.value;
        ASSERT_EQ(layout.tutorials.size(), level.tutorialBefore.size());
        for (size_t t = 0; t < layout.tutorials.size(); ++t) {
            const auto& zone = layout.tutorials[t];
            const SectionLayout& section = layout.sections[static_cast<size_t>(zone.section)];
            const float previousEnd = zone.section == 0 ? 0.0f : layout.sections[zone.section - 1].range.end;
            EXPECT_EQ(zone.mode, content::modeFor(section.kind));
            EXPECT_GT(zone.range.begin, previousEnd);
            EXPECT_LT(zone.range.end, section.range.begin);
            EXPECT_FLOAT_EQ(zone.volume.minZ(), zone.range.begin);
            EXPECT_FLOAT_EQ(zone.volume.maxZ(), zone.range.end);
            expectAcrossTrack(zone.volume, "tutorial");
            // A recovered skater must not land back in the zone.
            for (const auto& target : section.targets) {
                // Sections without targets skip this loop; for a ramp the order along the track is
                // zone, target, section.
                EXPECT_GT(target.z, zone.range.end);
            }
            if (t > 0) {
                // Zones must come in course order and may not even touch, whatever order the level
                // lists them in.
                EXPECT_GT(zone.range.begin, layout.tutorials[t - 1].range.end);
            }
            ++zones;
        }
    }
    EXPECT_GT(zones, 0);
}

TEST(CourseLayout, LanesAreSymmetricAndWideEnoughForRunnerCapsules) {
    auto laid = content::layoutCourse(levelOf({{SectionKind::Water, 20, 20}}));
    ASSERT_TRUE(laid) << laid.error;
    const CourseLayout& layout = *laid.value;
    // Lane ids do not run from left to right: 0 is the middle, and 1 with 2 and 3 with 4 are
    // mirrored pairs. That is why the positions are sorted before neighbours are compared.
    EXPECT_FLOAT_EQ(layout.laneX[0], 0.0f);
    EXPECT_FLOAT_EQ(layout.laneX[1], -layout.laneX[2]);
    EXPECT_FLOAT_EQ(layout.laneX[3], -layout.laneX[4]);

    std::vector<float> xs(layout.laneX.begin(), layout.laneX.end());
    std::sort(xs.begin(), xs.end());
    const float capsuleRadius = 0.5f;
    for (size_t i = 1; i < xs.size(); ++i) {
        // Neighbouring lane centres must be at least 2 units apart: two radii of 0.5 and one unit
        // of free space between the capsules.
        EXPECT_GE(xs[i] - xs[i - 1], 2 * capsuleRadius + 1.0f) << "lanes " << i - 1 << " and " << i;
    }
    EXPECT_LE(xs.back() + capsuleRadius, CourseMeasures::trackWidth * 0.5f - 0.5f);
    for (int id = 0; id < content::kRacerCount; ++id) {
        EXPECT_FLOAT_EQ(layout.laneX[id], content::laneX(id));
        EXPECT_FLOAT_EQ(layout.startPositions[id].x, layout.laneX[id]);
        EXPECT_FLOAT_EQ(layout.startPositions[id].y, 0.0f);
        EXPECT_FLOAT_EQ(layout.startPositions[id].z, 0.0f);
    }
    // An id beyond the lanes gives the x of the middle lane.
    EXPECT_FLOAT_EQ(content::laneX(7), 0.0f);
}

TEST(CourseLayout, PlacesASmallCourseExactly) {
    // The braces read kind, length, runBefore. The water runs from 0 + 20 = 20 to 40, the ramp
    // from 40 + 10 = 50 to 95, and the finish is at 95 + 15 = 110.
    auto laid = content::layoutCourse(
        levelOf({{SectionKind::Water, 20, 20}, {SectionKind::SkateboardRamp, 45, 10}}, 15, {1, 0}));
    ASSERT_TRUE(laid) << laid.error;
    const CourseLayout& layout = *laid.value;
    EXPECT_FLOAT_EQ(layout.sections[0].range.begin, 20);
    EXPECT_FLOAT_EQ(layout.sections[0].range.end, 40);
    EXPECT_FLOAT_EQ(layout.sections[1].range.begin, 50);
    EXPECT_FLOAT_EQ(layout.sections[1].range.end, 95);
    EXPECT_FLOAT_EQ(layout.finishZ, 110);
    // The recovery target lies 2 units before the ramp's begin at 50.
    EXPECT_FLOAT_EQ(layout.sections[1].targets[3].z, 48);
    EXPECT_FLOAT_EQ(layout.sections[1].targets[3].x, -2 * CourseMeasures::laneWidth);
    ASSERT_EQ(layout.tutorials.size(), 2u); // sorted into course order
    EXPECT_EQ(layout.tutorials[0].section, 0);
    // The zone is 3 units long and ends 3 before the water at 20. The second zone keeps the same
    // distance, ending at 50 - 3 = 47.
    EXPECT_FLOAT_EQ(layout.tutorials[0].range.begin, 14);
    EXPECT_FLOAT_EQ(layout.tutorials[0].range.end, 17);
    EXPECT_EQ(layout.tutorials[1].mode, Mode::Skateboard);
    EXPECT_FLOAT_EQ(layout.tutorials[1].range.end, 47);
}

TEST(CourseLayout, HurdleRowsShareTheSectionEvenly) {
    struct Case {
        float length;
        size_t rows;
    };
    // In these cases the row count is the length divided by 12, rounded down, but at least one:
    // 23.9 still gives one row, 24 gives two and 35 stays at two.
    for (const Case c : {Case{9, 1}, Case{23.9f, 1}, Case{24, 2}, Case{35, 2}, Case{40, 3}, Case{45, 3}}) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        auto laid = content::layoutCourse(levelOf({{SectionKind::Hurdle, c.length, 10}}));
        ASSERT_TRUE(laid) << laid.error;
        const auto& rows = laid.value->sections[0].hurdleRows;
        ASSERT_EQ(rows.size(), c.rows);
        const float slot = c.length / static_cast<float>(c.rows);
        for (size_t r = 0; r < rows.size(); ++r) {
            // Rows start at equal steps from the section's begin at 10. For length 40 the step is
            // 40 / 3, so they start near 10, 23.33 and 36.67.
            EXPECT_FLOAT_EQ(rows[r].laneStarts[0].minZ(), 10 + slot * static_cast<float>(r));
        }
    }
}

TEST(CourseLayout, CoursesWithoutRoomForTheirPartsGiveAnErrorNamingTheLevelAndSection) {
    struct Case {
        LevelData level;
        std::string expected;
    };
    // Each course breaks one rule, so the message can be tied to it. The second has a sound
    // section first, which shows that the index names the failing section. A ramp of exactly 45 is
    // accepted in the small course above, so that limit is inclusive.
    const Case cases[] = {
        {levelOf({{SectionKind::Water, 20, 3}}), "Test Level: section 0 (water): runBefore 3 leaves no room"},
        {levelOf({{SectionKind::Water, 20, 20}, {SectionKind::Wall, 6, 0}}), "section 1 (wall): runBefore 0"},
        {levelOf({{SectionKind::Water, 5, 20}}), "section 0 (water): length 5 is shorter than the 10"},
        {levelOf({{SectionKind::SkateboardRamp, 40, 20}}),
         "section 0 (skateboard): length 40 is shorter than the 45"},
        {levelOf({{SectionKind::Hurdle, 4, 20}}), "section 0 (hurdle): length 4 is shorter"},
        {levelOf({{SectionKind::Wall, 2, 20}}), "section 0 (wall): length 2 is shorter"},
        {levelOf({{SectionKind::BarbedWire, 5, 20}}), "section 0 (wire): length 5 is shorter"},
        {levelOf({{SectionKind::Water, 20, 20}}, 1), "Test Level: runToFinish 1 is shorter than 5"},
        {levelOf({{SectionKind::Water, 20, 20}}, 20, {1}), "Test Level: tutorial zone before section 1"},
    };
    for (const Case& c : cases) {
        auto laid = content::layoutCourse(c.level);
        EXPECT_FALSE(laid) << c.expected;
        // Matched as a part of the message, so wording around the expected text may change without
        // breaking the test.
        EXPECT_NE(laid.error.find(c.expected), std::string::npos) << laid.error;
    }
}
