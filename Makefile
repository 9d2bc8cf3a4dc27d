# Thin wrapper over CMake presets; the README's two commands are `make run` and `make test`.
PRESET ?= release
JOBS ?= $(shell nproc)
# make run: the boot ends on its own once the first mission scene has started, and a boot that stalls or
# fails fails the target. FRAMES adds a frame limit (a boot not ended by then fails too); RUN_ARGS adds
# host arguments (nightjar --help lists them and the exit codes).
FRAMES ?=
RUN_ARGS ?=

.PHONY: deps build run test asan bench fuzz clean window-build play window-test window-bench screenshots levels

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake --preset $(PRESET) -DNIGHTJAR_WERROR=$(if $(NIGHTJAR_WERROR),ON,OFF) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	./build/$(PRESET)/nightjar --log info $(if $(FRAMES),--frames $(FRAMES)) $(RUN_ARGS)

test: build
	ctest --preset $(PRESET)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

bench: build
	@for b in build/$(PRESET)/bench_*; do $$b --benchmark_min_time=0.2; done

fuzz:
	@bash tools/install-deps.sh --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target fuzzers

# The windowed host: its packages, the window preset (the release build with the window: one build serves
# both), and a virtual display with Mesa's software
# renderer for its tests, benchmark and reference pictures.
XVFB = SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe \
	xvfb-run -a -s "-screen 0 1280x720x24 +extension GLX"

window-build:
	@bash tools/install-deps.sh --window
	@cmake --preset window -DNIGHTJAR_WERROR=$(if $(NIGHTJAR_WERROR),ON,OFF) >/dev/null
	@cmake --build --preset window -j $(JOBS)

play: window-build
	./build/release/nightjar --window

window-test: window-build
	$(XVFB) glxinfo -B
	$(XVFB) ctest --preset window -L window --output-on-failure

window-bench: window-build
	$(XVFB) ./build/release/bench_window_frames --benchmark_min_time=0.2

# Rewrites the reference picture of the window tests' fixture scene.
screenshots: window-build
	$(XVFB) ./build/release/nightjar tests/fixtures/window/Screenshot.json --window --screen 640x360 \
		--frames 10 --data build/release/screenshot-data --utc 2024-03-01T08:05:03Z \
		--screenshot tests/fixtures/window/Screenshot.png

# make levels: rewrites content/Scenes/{Scene}.json from every content/Levels/{Scene}.json.
levels: build
	@for l in content/Levels/*.json; do ./build/$(PRESET)/levelgen content $$(basename $$l .json) || exit 1; done

clean:
	rm -rf build
