# The two commands: `make run` (set up, build, run the product) and `make test` (set up, build,
# run every test). `make bench` runs the benchmarks.
.PHONY: run test bench setup build clean

run: setup
	bash scripts/run.sh

test: setup
	bash scripts/test.sh

bench: setup
	bash scripts/bench.sh

setup:
	bash scripts/setup.sh

build: setup
	bash scripts/build.sh run

clean:
	rm -rf build build-test ui/dist
