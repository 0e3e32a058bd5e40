# The two commands of the README. Both install what is missing first.
BUILD ?= build
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)

.PHONY: all deps build play test bench bench-peers sanitize tsan crashtest fuzz clean

all: build

deps:
	@bash scripts/deps.sh

$(BUILD)/CMakeCache.txt:
	@bash scripts/deps.sh
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHS_BENCH=ON > /dev/null

build: $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j$(JOBS)

play: build
	@$(BUILD)/app/homesteps play

test: build
	@cd $(BUILD) && ctest -j$(JOBS) --output-on-failure --timeout 600

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done
	@$(MAKE) bench-peers

# This engine's per-script update cost next to Godot 3's (installs godot3-server).
bench-peers: build
	@echo "== bench/peers/run.sh"
	@bash bench/peers/run.sh $(BUILD)

# Crash durability of saved progress: the whole story killed at random
# moments, and saves through a VFS that cuts the power (KILLS, POWER trials).
KILLS ?= 300
POWER ?= 2000
crashtest: build
	@$(BUILD)/tests/crash/crashtest --kills $(KILLS) --power $(POWER)

# The libFuzzer targets (clang-14, with coverage, ASan and UBSan), each run
# for FUZZ_SECONDS; corpora and crashes stay in $(BUILD)-fuzz.
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/deps.sh
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DHS_FUZZ=ON -DHS_BENCH=OFF > /dev/null
	@cmake --build $(BUILD)-fuzz -j$(JOBS) --target fuzz_targets
	@bash scripts/fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

# The AddressSanitizer + UndefinedBehaviorSanitizer build and its tests.
sanitize:
	@bash scripts/deps.sh
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DHS_SANITIZE=ON -DHS_BENCH=OFF > /dev/null
	@cmake --build $(BUILD)-asan -j$(JOBS)
	@cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest -j$(JOBS) --output-on-failure --timeout 900

# A ThreadSanitizer build of the tests of what runs on other threads: the
# services (the analytics start-up's worker, HTTP downloads, the ad networks'
# queue) and the platform's service layers and preference store (its writer
# thread commits what a frame hands over). Only those two test programs.
TSAN_PLATFORM_TESTS = AdNetwork*:Analytics*:Http*:RemoteConfig*:Device*:*MainThread*:*PrefsStore*:SavingAsEarned*
tsan:
	@bash scripts/deps.sh
	cmake -S . -B $(BUILD)-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHS_TSAN=ON -DHS_BENCH=OFF > /dev/null
	@cmake --build $(BUILD)-tsan -j$(JOBS) --target services_tests platform_tests
	@cd $(BUILD)-tsan && export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" && \
		./services_tests --gtest_brief=1 && ./platform_tests --gtest_brief=1 --gtest_filter='$(TSAN_PLATFORM_TESTS)'

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-tsan $(BUILD)-fuzz
