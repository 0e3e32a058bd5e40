/*
 * Checks what a device reports and does for the game: opening addresses, date, quality level,
 * reachability, quitting, package queries and sharing. Tests use a FakeDevice whose answers are
 * set by hand, and a DesktopDevice where a real process has to be started. Opened addresses and
 * intents are recorded in lists that the tests read back, while refused addresses and dates show
 * up as errors in the shared debug log.
 */
#include "platform/services/device.h"

#include "platform/log.h"
#include "tests/platform/services/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace hs {
namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { debug_log().clear(); }
    FakeDevice device{LocalDateTime{{2026, 12, 23}, 9, 5, 30}};
};

struct UrlCase {
    const char* url;
    bool accepted;
};

TEST_F(DeviceTest, OpenUrlAcceptsOnlyWebAndStoreAddresses) {
    // Scheme case is ignored, "//" must follow the scheme and something must follow that; spaces,
    // line breaks and the 0x7f control byte rule an address out.
    const std::vector<UrlCase> cases = {
        {"http://example.com", true},
        {"https://example.com/store/apps/details?id=com.quillon.homesteps", true},
        {"market://details?id=com.quillon.homesteps", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"MaRkEt://details?id=x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"; rm -rf ~", false},
        {"", false},
        {"ftp://example.com/file", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"market:details?id=x", false},  // no "//": not an address we open
        {"http://", false},
        {"https://a b.com", false},
        {"https://example.com/\n--help", false},
        {"https://example.com/\x7f", false},
        {"xdg-open http://example.com", false},
    };
    std::vector<std::string> expected_open;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Cleared for each case so that the error count below belongs to this address alone.
        debug_log().clear();
        EXPECT_EQ(is_openable_url(c.url), c.accepted);
        EXPECT_EQ(device.open_url(c.url), c.accepted);
        if (c.accepted) {
            expected_open.emplace_back(c.url);
            EXPECT_EQ(debug_log().count_errors(), 0u);
        } else {
            // One error covers both calls above; a refused address is also left out of the opened
            // list.
            EXPECT_EQ(debug_log().count_errors(), 1u);
            EXPECT_TRUE(debug_log().contains("open url refused"));
        }
    }
    EXPECT_EQ(device.opened_urls(), expected_open);
    device.clear_records();
    EXPECT_TRUE(device.opened_urls().empty());
}

TEST_F(DeviceTest, DesktopOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    test::TempDir dir;
    const auto script = dir / "opener.sh";
    const auto out = dir / "args.txt";
    const auto pwned = dir / "pwned";
    // Writes the argument count and the first argument to args.txt, so the test sees just what the
    // opener was started with.
    test::write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + out.string() + "'\n");
    ::chmod(script.c_str(), 0700);

    // Shell metacharacters that would run a command if a shell ever saw them.
    const std::string url = "https://x.test/?a=1;b=$(touch${IFS}" + pwned.string() + ")&c=`id`|d";
    DesktopDevice desktop(script.string());
    ASSERT_TRUE(desktop.open_url(url));
    // The opener is a separate process; waiting for it to end keeps the read below from running
    // before the script has written.
    desktop.reap_openers(DesktopDevice::ReapMode::Wait);
    EXPECT_EQ(desktop.running_openers(), 0u);

    EXPECT_EQ(test::read_file(out), "1\n" + url + "\n");
    // If a shell had expanded the address, its touch command would have created this file.
    EXPECT_FALSE(std::filesystem::exists(pwned));
    EXPECT_EQ(desktop.opened_urls(), std::vector<std::string>{url});
}

TEST_F(DeviceTest, DesktopOpenerThatCannotStartIsAnErrorAndNotRecorded) {
    DesktopDevice desktop("/nonexistent/hs-opener");
    EXPECT_FALSE(desktop.open_url("https://example.com"));
    EXPECT_TRUE(desktop.opened_urls().empty());
    EXPECT_TRUE(debug_log().contains("could not start"));
}

TEST_F(DeviceTest, FakeDateIsFixedAndSetByIsoText) {
    EXPECT_EQ(device.today(), (LocalDate{2026, 12, 23}));
    EXPECT_EQ(device.local_now().hour, 9);
    EXPECT_EQ(device.short_date_text(), "12/23/2026");

    ASSERT_TRUE(device.set_date("2024-02-29"));
    EXPECT_EQ(device.short_date_text(), "2/29/2024");
    EXPECT_EQ(device.local_now().minute, 5);  // the time of day stays

    // Covers days a month lacks (2023 is no leap year), month 13, missing digits, wrong
    // separators, trailing text and year 0. A refusal logs one error and keeps the earlier date.
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-04-31", "2024-1-01", "24-01-01", "abcd-ef-gh", "",
                            "2024-01-01x", "2024/01/01", "0000-01-01"}) {
        SCOPED_TRACE(bad);
        debug_log().clear();
        EXPECT_FALSE(device.set_date(std::string_view(bad)));
        EXPECT_EQ(debug_log().count_errors(), 1u);
        EXPECT_EQ(device.today(), (LocalDate{2024, 2, 29}));
    }
    // The overload taking a LocalDate checks the calendar too: 2025 has no 29 February.
    EXPECT_FALSE(device.set_date(LocalDate{2025, 2, 29}));
    EXPECT_EQ(device.today(), (LocalDate{2024, 2, 29}));
}

TEST_F(DeviceTest, ShortDateTextHasNoLeadingZeros) {
    EXPECT_EQ(short_date_text({2026, 1, 5}), "1/5/2026");
    EXPECT_EQ(short_date_text({2026, 10, 31}), "10/31/2026");
}

TEST_F(DeviceTest, QualityLevelsUseTheSixStepTable) {
    EXPECT_EQ(device.quality_level(), 2);
    EXPECT_EQ(device.quality_level_name(), "Medium");
    device.set_quality_level(0);
    EXPECT_EQ(device.quality_level_name(), "Very Low");
    device.set_quality_level(5);
    EXPECT_EQ(device.quality_level_name(), "Ultra");

    // Levels out of range are pulled to the nearest end, so 9 becomes 5 and -3 becomes 0.
    device.set_quality_level(9);
    EXPECT_EQ(device.quality_level(), 5);
    device.set_quality_level(-3);
    EXPECT_EQ(device.quality_level(), 0);
    EXPECT_TRUE(debug_log().contains("quality level 9 is outside 0..5"));
}

TEST_F(DeviceTest, ReachabilityAndQuitAreSetByHand) {
    EXPECT_TRUE(device.network_reachable());
    device.set_reachability(Reachability::NotReachable);
    EXPECT_FALSE(device.network_reachable());
    device.set_reachability(Reachability::ViaCarrier);
    EXPECT_TRUE(device.network_reachable());

    EXPECT_FALSE(device.quit_requested());
    // This only sets a flag: the process goes on, and the caller has to look at quit_requested.
    device.request_quit();
    EXPECT_TRUE(device.quit_requested());
}

TEST_F(DeviceTest, PackageQueriesAndSharesAreLoggedAndRecorded) {
    EXPECT_FALSE(device.is_package_installed("com.android.vending"));
    device.set_package_installed("com.android.vending");
    EXPECT_TRUE(device.is_package_installed("com.android.vending"));
    device.launch_package("com.android.vending");
    device.share_text("Home Steps", "Home Steps\nDownload the game on play store at \n https://example.com/x");

    // Both queries count as intents, set_package_installed does not: two queries, the launch and
    // the share make four, which puts the share at index 3.
    ASSERT_EQ(device.intents().size(), 4u);
    EXPECT_EQ(device.intents()[2].kind, IntentKind::LaunchPackage);
    const IntentRecord& share = device.intents()[3];
    EXPECT_EQ(share.kind, IntentKind::ShareText);
    EXPECT_EQ(share.subject, "Home Steps");
    EXPECT_EQ(share.text, "Home Steps\nDownload the game on play store at \n https://example.com/x");

    // One line per intent, the newlines of the text escaped.
    EXPECT_TRUE(debug_log().contains("intent: share text \"Home Steps\\nDownload"));
    EXPECT_TRUE(debug_log().contains("intent: launch package \"com.android.vending\""));
    // The shared text holds two line breaks; written raw, they would split one log entry over
    // several lines.
    for (const auto& line : debug_log().lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos);

    DesktopDevice desktop;
    EXPECT_FALSE(desktop.is_package_installed("com.android.vending"));
    desktop.share_text("s", "t");
    EXPECT_EQ(desktop.intents().size(), 2u);
}

}  // namespace
}  // namespace hs
