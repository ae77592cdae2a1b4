# The two set-up commands: `make play` and `make test`.
BUILD := build
JOBS ?= $(shell nproc)

.PHONY: play test deps configure build clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > $(BUILD).configure.log 2>&1 || { cat $(BUILD).configure.log; exit 1; }

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@scripts/run-game $(BUILD)/glimmerhold

test: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure --timeout 300

clean:
	rm -rf $(BUILD) $(BUILD).configure.log
