#pragma once

#include "support/TempDir.h"

#include "data/store/CDbPhoneCtrl.h"
#include "data/store/DeviceImage.h"

#include <gtest/gtest.h>

#include <vector>

// The terminal's image of the entries, as an upload writes it.
inline DeviceImage ImageOf(const std::vector<PhoneEntry>& entries) {
    TempDir work;
    CDbPhoneCtrl store(work.path());
    EXPECT_EQ(store.AddEntries(entries), 0);
    DeviceImage image{};
    EXPECT_EQ(store.WriteDeviceImage(image), 0);
    return image;
}
