# Thin wrapper over CMake presets; the README's two commands are `make run` and `make test`.
PRESET ?= release
JOBS ?= $(shell nproc)
FRAMES ?= 120

.PHONY: deps build run test asan bench fuzz clean

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake --preset $(PRESET) -DNIGHTJAR_WERROR=$(if $(NIGHTJAR_WERROR),ON,OFF) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	./build/$(PRESET)/nightjar --frames $(FRAMES)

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
