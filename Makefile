# The two commands that do all the set-up on a fresh Debian machine:
#   make play   installs, builds and runs the game (a window with a display, headless autoplay without)
#   make test   installs, builds and runs every test
#   make web    installs, builds the page build into build/web/ (WebAssembly + WebGL2)
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
PRESET ?= release
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)

.PHONY: play test deps configure build asan tsan bench clean format web web-test balance

deps:
	@bash scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS) --no-label-summary 2>&1 | tail -n 40

play: build
	@if [ -n "$$DISPLAY" ] || [ "$$SDL_VIDEODRIVER" = "offscreen" ]; then \
		$(BUILD)/app/lifespan; \
	else \
		echo "No display: playing headless (lifespan --headless --autoplay 5)"; \
		$(BUILD)/app/lifespan --headless --autoplay 5; \
	fi

# The balance report of the built-in player: 200 runs at three skills, one page (tools/README.md).
BALANCE_RUNS ?= 200
BALANCE_SKILLS ?= 0.2 0.5 0.9
balance: build
	@rm -rf build/balance && mkdir -p build/balance
	@for s in $(BALANCE_SKILLS); do \
		$(BUILD)/app/lifespan --headless --autoplay $(BALANCE_RUNS) --seed 1 --bot-skill $$s \
			--stats build/balance/stats-$$s.jsonl --data-dir build/balance/data-$$s >/dev/null 2>&1 || exit 1; \
	done
	@$(BUILD)/tools/balance_report -o build/balance/report.html --svg age build/balance/age.svg build/balance/stats-*.jsonl

bench: build
	@for b in $(BUILD)/bench/*_bench; do [ -x "$$b" ] && "$$b"; done

web:
	@JOBS=$(JOBS) bash scripts/build-web

# The browser tests of the page (headless chromium); builds the desktop program too for the trace check.
web-test: web build
	@bash scripts/ci-web --no-build

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
