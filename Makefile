# Thin wrapper over the CMake presets.
#   make sample   builds qorda and prints the bundled sample to out/
#   make test     builds everything and runs every test
#   make sanitize every test under AddressSanitizer and UndefinedBehaviorSanitizer
#   make tsan     every test under ThreadSanitizer
#   make install  builds and installs under PREFIX (default /usr/local), below DESTDIR when set
.PHONY: sample test sanitize tsan install deps clean

PREFIX ?= /usr/local

deps:
	@tools/install-deps.sh

sample: deps
	cmake --preset default
	cmake --build --preset default --target qorda
	mkdir -p out
	build/bin/qorda samples/sample.plt -OUTPUT=out/sample.prn -IMAGE=out/sample.png -LINE3=\$$FFFF0000
	@echo "printer file: out/sample000.prn (ESC/P24 bytes); page image: out/sample000.png"

test: deps
	cmake --workflow --preset default

install: deps
	cmake --preset default
	cmake --build --preset default
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

sanitize: deps
	cmake --workflow --preset sanitize

tsan: deps
	cmake --workflow --preset tsan

clean:
	rm -rf build build-sanitize build-tsan out
