# Entry points for people and CI. Every target installs what it needs first.
JOBS ?= $(shell nproc)
# Tests never need a display or a sound card.
HEADLESS = SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
FUZZ_SECONDS ?= 5
# A compiler cache where one is installed: rebuilding unchanged sources, in this clone or
# in another one on the same machine, then costs little.
ifneq ($(shell command -v ccache),)
export CMAKE_C_COMPILER_LAUNCHER = ccache
export CMAKE_CXX_COMPILER_LAUNCHER = ccache
export CCACHE_BASEDIR = $(CURDIR)
export CCACHE_NOHASHDIR = 1
endif

.PHONY: deps test build-asan fuzz tsan bench run run-debug clean

deps:
	scripts/install-deps

# Sanitized build and every test, the optimised build (warnings are errors there) and
# every test, so that neither rots unseen, then a short fuzzing run of each entry point.
# Prints the duration of each phase and a table of them at the end.
test: deps
	WITH_FUZZ=1 scripts/install-deps
	JOBS=$(JOBS) FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/test-all

fuzz: deps
	WITH_FUZZ=1 scripts/install-deps
	JOBS=$(JOBS) $(HEADLESS) FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz-smoke

# The threaded code's tests under ThreadSanitizer, in a build of their own (build/tsan).
tsan: deps
	JOBS=$(JOBS) scripts/tsan-tests

bench: deps
	WITH_EXTRAS=1 scripts/install-deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENVIK_BENCH=ON -DBRENVIK_TESTS=OFF
	cmake --build build/release -j $(JOBS)
	scripts/run-benchmarks build/release

run: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENVIK_TESTS=OFF
	cmake --build build/release -j $(JOBS)
	scripts/run-demo build/release

# The demo in debug mode, with its debug-information file: F10 opens the debug menu.
run-debug: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENVIK_TESTS=OFF
	cmake --build build/release -j $(JOBS)
	scripts/run-demo --debug build/release

clean:
	rm -rf build
