# The two set-up commands: `make play` and `make test`; `make fuzz` fuzzes the user-file loaders.
BUILD := build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := saved_game profiles screen particle

.PHONY: play test fuzz deps configure build clean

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

# Each target for FUZZ_SECONDS; what they find stays in $(BUILD)/fuzz/corpus for the next run,
# and a crashing input in $(BUILD)/fuzz/findings.
fuzz: build
	@for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy tests/fuzz/run-fuzz $(BUILD)/fuzz/fuzz_$$t \
	    $(BUILD)/fuzz/seeds/$$t $(FUZZ_SECONDS) $(BUILD)/fuzz/corpus/$$t $(BUILD)/fuzz/findings || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(BUILD).configure.log
