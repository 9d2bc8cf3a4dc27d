# Thin wrapper over CMake presets; the README's two commands are `make run` and `make test`.
PRESET ?= release
JOBS ?= $(shell nproc)
# make run: the boot ends on its own once the first mission scene has started, and a boot that stalls or
# fails fails the target. FRAMES adds a frame limit (a boot not ended by then fails too); RUN_ARGS adds
# host arguments (nightjar --help lists them and the exit codes).
FRAMES ?=
RUN_ARGS ?=

.PHONY: deps build run test asan bench fuzz clean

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

clean:
	rm -rf build
