/*
 * Checks GetOsVersionClass against a table of family, version and service-pack rows, each built
 * into an OsVersionInfo, then checks that the call with no arguments returns 10 on the machine
 * running the test.
 */
#include "platform/OsVersion.h"

#include <gtest/gtest.h>

namespace {

using Family = platform::OsVersionInfo::Family;

TEST(OsVersion, ClassTable) {
    struct {
        Family family;
        int major;
        int minor;
        const char* servicePack;
        // The value GetOsVersionClass must return. Windows9x 4.10 expects 3 with service pack " A
        // " and 2 with an empty one, so the service pack alone can change the result.
        int expected;
    } cases[] = {
        {Family::Windows9x, 4, 90, "", 4}, {Family::Windows9x, 4, 10, " A ", 3},
        {Family::Windows9x, 4, 10, "", 2}, {Family::Windows9x, 4, 89, "", 2},
        {Family::Windows9x, 4, 0, "B", 1}, {Family::NT, 0, 0, "", 0},
        {Family::NT, 2, 9, "", 0},         {Family::NT, 3, 51, "", 5},
        {Family::NT, 4, 0, "", 6},         {Family::NT, 5, 0, "SP4", 7},
        {Family::NT, 5, 1, "", 8},         {Family::NT, 5, 2, "", 8},
        {Family::NT, 6, 0, "", 10},        {Family::NT, 6, 2, "", 10},
        {Family::NT, 7, 0, "", 8},         {Family::NT, 10, 0, "", 8},
        {Family::Other, 6, 2, "", 0},
    };
    for (const auto& c : cases) {
        platform::OsVersionInfo info{c.family, c.major, c.minor, c.servicePack};
        // Streaming major.minor names the row that failed, because several rows share a version.
        EXPECT_EQ(platform::GetOsVersionClass(info), c.expected) << c.major << "." << c.minor;
    }
    EXPECT_EQ(platform::GetOsVersionClass(), 10);
}

} // namespace
