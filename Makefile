# The two commands:
#   make run   installs what is missing, builds, starts the workbench on the demo data
#              (arguments through ARGS="...")
#   make test  installs what is missing, builds, starts the test services, runs every test
# Further targets for developers: make fuzz, make sanitize, make bench.

BUILD ?= build
ARGS ?=
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: run test deps build fuzz sanitize bench format

deps:
	@scripts/install-deps.sh

build: deps
	@scripts/build.sh $(BUILD)

run: build
	@BUILD=$(BUILD) scripts/run.sh $(ARGS)

test: build
	@scripts/test.sh $(BUILD)

sanitize: deps
	@scripts/build.sh build-sanitize -DFORMWERK_SANITIZE=ON -DFORMWERK_BENCH=OFF
	@scripts/test.sh build-sanitize

fuzz: deps
	@scripts/fuzz.sh

bench: build
	@scripts/bench.sh $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
