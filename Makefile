# Tavik: build, run and test.  `make` builds, `make run` plays, `make test` checks everything.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build
ASAN_BUILD := build-asan
DEB_PACKAGES := g++ cmake make libgtest-dev libgdbm-dev gdbmtool
CTEST_FLAGS := --output-on-failure -j $(JOBS)

.PHONY: all deps configure run install test test-release test-sanitize bench bench-egtb bench-branching bench-losing clean \
	fuzz-deps fuzz-build fuzz fuzz-smoke

all: configure
	cmake --build $(BUILD) -j $(JOBS) --target tavik

# Sets $$missing to the Debian packages that are not installed (none without dpkg-query).
FIND_MISSING = missing=""; \
	if command -v dpkg-query >/dev/null 2>&1; then \
	  for p in $(DEB_PACKAGES); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	  done; \
	fi

# Configures $(1) with the options $(2) unless it is configured already. A failed configure
# leaves no cache behind, so that the next make starts afresh, and names missing packages.
define CONFIGURE
@[ -f $(1)/Makefile ] || if ! cmake -S . -B $(1) $(2); then \
  rm -f $(1)/CMakeCache.txt; \
  $(FIND_MISSING); \
  if [ -n "$$missing" ]; then \
    echo "Missing Debian packages:$$missing. Install them with: sudo apt-get install -y$$missing (or make deps)"; \
  fi; \
  exit 1; \
fi
endef

# Installs what a fresh Debian machine lacks; without root it names the command and stops.
deps:
	@$(FIND_MISSING); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	  else \
	    echo "Tavik needs these Debian packages. Install them with:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

configure:
	$(call CONFIGURE,$(BUILD),-DCMAKE_BUILD_TYPE=Release)

run: deps all
	cd data && ../$(BUILD)/tavik

# The engine in $(PREFIX)/bin, its books, tavik.rc and tactics.epd in $(PREFIX)/share/tavik, the
# manual page in $(PREFIX)/share/man/man6, README and LICENSE in $(PREFIX)/share/doc/tavik;
# everything below $(DESTDIR) when it is set, as packaging wants.
PREFIX ?= /usr/local
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

test: deps test-release test-sanitize fuzz-smoke

test-release: configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest $(CTEST_FLAGS)

test-sanitize:
	$(call CONFIGURE,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_SANITIZE=ON)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest $(CTEST_FLAGS)

# Evaluation, search and proof-search rates, then perft against the peer engine when it is installed.
bench: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target bench_eval bench_search bench_proof bench_perft
	$(BUILD)/bench_eval
	$(BUILD)/bench_search
	$(BUILD)/bench_proof
	$(BUILD)/bench_perft

bench-egtb: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target bench_egtb
	$(BUILD)/bench_egtb

# Branching factor from the start position of every variant under both search styles (minutes).
bench-branching: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target bench_branching
	$(BUILD)/bench_branching

# Deeper fixed-depth searches of suicide, giveaway and losers under both search styles; the
# move, score and node columns must stay as they are under a change that only speeds them up.
bench-losing: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target bench_losing
	$(BUILD)/bench_losing

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# Fuzz targets (fuzz/*.cpp) under libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer,
# in their own clang build. `make fuzz` runs each for FUZZ_SECONDS with FUZZ_JOBS processes
# (FUZZ_TARGETS picks some); `make test` runs each briefly on its seed corpus.
FUZZ_BUILD := build-fuzz
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev libgdbm-dev cmake make
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_SMOKE_SECONDS ?= 5
FUZZ_TARGETS ?=

fuzz-deps:
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(FUZZ_PACKAGES)"

fuzz-build: fuzz-deps
	@[ -f $(FUZZ_BUILD)/Makefile ] || cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++-14 || { rm -f $(FUZZ_BUILD)/CMakeCache.txt; exit 1; }
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

fuzz-smoke: fuzz-build
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS) 1
