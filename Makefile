# Convenience wrapper around CMake. `make run` and `make test` do the whole
# set-up on a fresh Debian machine: missing build tools are installed first.
BUILD ?= build
SAN_BUILD ?= build-san
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = pair_reader_fuzz run_fuzz number_value_fuzz
CMAKE_FLAGS ?=
JOBS ?= $(shell getconf _NPROCESSORS_ONLN 2>/dev/null || nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: all deps configure build run test test-sanitize test-valgrind fuzz bench-data bench bench-ab install clean package test-package

all: build

deps:
	@sh tools/install-deps

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/quarvel examples/shock_pulse.txt

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVEL_SANITIZE=ON -DQUARVEL_BENCH=OFF
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The test programs under valgrind's memcheck (the programs they start run
# natively, since valgrind would change their argv[0]), then the program
# itself under memcheck on every fixture, example and fuzz seed.
VALGRIND = valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
  --suppressions=tests/valgrind.supp
test-valgrind: build
	@sh tools/install-deps valgrind
	for t in $(BUILD)/tests/*_tests; do $(VALGRIND) $$t --gtest_brief=1 || exit 1; done
	for f in tests/fixtures/* examples/*.txt fuzz/corpus/*/*; do \
	  $(VALGRIND) $(BUILD)/quarvel "$$f" >/dev/null; \
	  [ $$? -ne 99 ] || { echo "memcheck: $$f"; exit 1; }; \
	done

# The Linux cross builds, each named by its processor as Debian's cross
# compilers name it: i686 (32-bit x86), aarch64 (64-bit ARM) and s390x
# (64-bit IBM Z, big-endian, so that every load of several bytes at once
# is shown to give the same numbers in either byte order). `make ARCH`
# cross-compiles in $(CROSS_BUILD_PREFIX)ARCH/, build-ARCH/ by default, with
# cmake/ARCH-linux-gnu.cmake and a GoogleTest built from Debian's sources.
# The programs are linked as a Debian package links them, against the cross
# root /usr/ARCH-linux-gnu's shared libraries, and run under qemu-user
# (qemu-i386 for i686) with that root's loader and libraries: one set of
# rules for all three, and the programs checked are those users would run.
CROSS_ARCHS = i686 aarch64 s390x
CROSS_BUILD_PREFIX ?= build-
CROSS_BUILD = $(CROSS_BUILD_PREFIX)$*
CROSS_ROOT = /usr/$*-linux-gnu
CROSS_QEMU = qemu-$(patsubst i686,i386,$*)-static
CROSS_QEMU_ENV = QEMU_LD_PREFIX=$(CROSS_ROOT) QEMU_SET_ENV=LD_LIBRARY_PATH=$(CROSS_ROOT)/lib
# The records compared, CROSS_LINES lines of each (see bench/make_record.cpp).
CROSS_LINES ?= 200000
CROSS_RECORDS = r1 r2 numpy shortest g17 noise g6 codes decimal uniform gauss q12 q16 rest wide huge
.PHONY: $(CROSS_ARCHS) $(addprefix test-,$(CROSS_ARCHS))
$(CROSS_ARCHS): %:
	@sh tools/install-deps $*
	cmake -S . -B $(CROSS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/$*-linux-gnu.cmake \
	  -DQUARVEL_GTEST_SOURCE=/usr/src/googletest -DQUARVEL_BENCH=OFF
	cmake --build $(CROSS_BUILD) -j $(JOBS)

# A cross build's test programs under qemu (those that start the program
# as a child process run with the native build), how often its C library's
# pow gives other bits than the fourth powers the program computes (a
# figure, not held to zero), then tools/cross-check:
# its quarvel's reports against the native one's, byte for byte with
# nothing but the program's name set aside, on every example and fixture,
# on the generated records, and on a sparse file of 5 GiB, which must open:
# a thousand lines of pairs, then NULs, which end the reading.
$(addprefix test-,$(CROSS_ARCHS)): test-%: % build
	cd $(CROSS_BUILD) && ctest --output-on-failure -j $(JOBS)
	$(CROSS_QEMU_ENV) $(CROSS_QEMU) $(CROSS_BUILD)/tests/power_check 1000000 1 --report
	@mkdir -p $(CROSS_BUILD)/records
	@for r in $(CROSS_RECORDS); do \
	  $(BUILD)/bench/make_record $$r $(CROSS_LINES) $(CROSS_BUILD)/records/$$r.txt || exit 1; \
	done
	@head -n 1000 $(CROSS_BUILD)/records/gauss.txt > $(CROSS_BUILD)/records/sparse-5g.txt
	@truncate -s 5G $(CROSS_BUILD)/records/sparse-5g.txt
	$(CROSS_QEMU_ENV) sh tools/cross-check --strict $(BUILD)/quarvel "$(CROSS_QEMU) $(CROSS_BUILD)/quarvel" \
	  examples/*.txt tests/fixtures/*.txt $(CROSS_BUILD)/records/*.txt

# The tests with clang and LLVM's C++ library, libc++, in $(LIBCXX_BUILD)/:
# the C++ library of macOS and FreeBSD, whose builds this one stands in
# for. GoogleTest is built from its sources against libc++ (the installed
# one is built against GCC's library), and so is every benchmark tool whose
# needs libc++ meets: not plain, which needs std::from_chars for double,
# as libc++ before 20 and macOS's lack it, nor micro_bench, since the
# installed Google Benchmark is built against GCC's library. Any warning
# stops the build.
LIBCXX_BUILD ?= build-libcxx
.PHONY: test-libcxx
test-libcxx:
	@sh tools/install-deps libcxx
	CC=clang CXX=clang++ cmake -S . -B $(LIBCXX_BUILD) -DQUARVEL_GTEST_SOURCE=/usr/src/googletest \
	  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON "-DCMAKE_CXX_FLAGS=-stdlib=libc++ -Werror" \
	  -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++
	cmake --build $(LIBCXX_BUILD) -j $(JOBS)
	cd $(LIBCXX_BUILD) && ctest --output-on-failure -j $(JOBS)

# The stand-in for the systems CI cannot run (macOS, the BSDs, Fedora):
# `make run` and `make test` in $(PORTABLE)/build, on this machine made to
# look like one of them:
# - GoogleTest only in a prefix of its own, $(PORTABLE)/prefix, built from
#   Debian's GoogleTest sources and named in CMAKE_PREFIX_PATH; Google
#   Benchmark not found;
# - a PATH of links to every command but apt's, dpkg's and sudo's
#   (tools/path-without-apt), so that nothing can be installed;
# - Release flags and CXXFLAGS of the user's, each with a define that every
#   compile must carry;
# - the system checks of cmake/system_checks.cmake set as on a system
#   without sched_setaffinity, std::from_chars for double and /dev/full
#   (macOS), and the plain bit helpers, which MSVC builds use.
# tools/check-portable then holds the build to all of that: the defines in
# every compile, no GoogleTest header read from outside the prefix.
PORTABLE ?= build-portable
PORTABLE_PREFIX = $(abspath $(PORTABLE))/prefix
PORTABLE_MARKERS = QUARVEL_USER_FLAG_CHECK QUARVEL_USER_CXXFLAGS_CHECK
PORTABLE_CMAKE_FLAGS = -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  '-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DQUARVEL_USER_FLAG_CHECK' \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DQUARVEL_PLAIN_BITS=ON \
  -DQUARVEL_HAVE_SCHED_SETAFFINITY=OFF -DQUARVEL_HAVE_FROM_CHARS_DOUBLE=OFF \
  -DQUARVEL_FULL_DEVICE=
.PHONY: test-portable
test-portable:
	@sh tools/install-deps googletest
	cmake -S /usr/src/googletest -B $(PORTABLE)/googletest -DCMAKE_BUILD_TYPE=Release \
	  -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX=$(PORTABLE_PREFIX)
	cmake --build $(PORTABLE)/googletest -j $(JOBS)
	cmake --install $(PORTABLE)/googletest >/dev/null
	sh tools/path-without-apt $(PORTABLE)/path
	@# Without apt, tools/install-deps names what is missing and goes on.
	@out=$$(env PATH=$(abspath $(PORTABLE))/path sh tools/install-deps no-such-tool) && \
	  echo "$$out" | grep -q 'no-such-tool' || { echo "install-deps without apt: $$out"; exit 1; }
	env PATH=$(abspath $(PORTABLE))/path CMAKE_PREFIX_PATH=$(PORTABLE_PREFIX) \
	  CXXFLAGS=-DQUARVEL_USER_CXXFLAGS_CHECK \
	  $(MAKE) run test BUILD=$(PORTABLE)/build JOBS=$(JOBS) "CMAKE_FLAGS=$(PORTABLE_CMAKE_FLAGS)"
	sh tools/check-portable $(abspath $(PORTABLE))/build $(PORTABLE_PREFIX) $(PORTABLE_MARKERS)

# Each libFuzzer target for FUZZ_SECONDS, one after the other, starting from
# the seeds in fuzz/corpus/; what the fuzzer learns stays in $(FUZZ_BUILD).
fuzz:
	@sh tools/install-deps clang-fuzzer
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUARVEL_FUZZ=ON -DQUARVEL_TESTS=OFF -DQUARVEL_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t && \
	  $(FUZZ_BUILD)/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -max_len=8192 -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/$$t- \
	    $(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

# quarvel.exe for 64-bit Windows, cross-compiled with MinGW-w64 in
# $(WIN_BUILD)/ and linked statically: it needs no DLL of the compiler's.
# `make test-windows` runs it under Wine against the native build: every
# example and fixture, a name outside the ANSI code page, a directory, a
# missing file and a file held open for writing (tools/wine-check). The Wine
# prefix is made once, in $(WIN_BUILD)/wine.
WIN_BUILD ?= build-win
.PHONY: windows test-windows
windows:
	@sh tools/install-deps mingw
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake
	cmake --build $(WIN_BUILD) -j $(JOBS)

test-windows: windows build
	@sh tools/install-deps wine
	sh tools/wine-check $(BUILD)/quarvel $(WIN_BUILD) examples/*.txt tests/fixtures/*.txt

# The program and its manual page: PREFIX/bin/quarvel and
# PREFIX/share/man/man1/quarvel.1.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The packages, in $(PKG_BUILD)/ (see cmake/packaging.cmake): the Debian
# package quarvel_VERSION-1_ARCH.deb, with the program in /usr/bin; the
# source tarball quarvel-VERSION.tar.gz; and the Windows zip
# quarvel-VERSION-win64.zip of quarvel.exe from `make windows`, README.md,
# the licence and the manual as text. The Debian package is built with
# Debian's hardening flags. `make test-package` checks all three, lintian
# included.
PKG_BUILD ?= build-pkg
PKG_WINDOWS_EXE ?= $(WIN_BUILD)/quarvel.exe
PKG_CXXFLAGS ?= -D_FORTIFY_SOURCE=2 -fstack-protector-strong
PKG_LDFLAGS ?= -Wl,-z,relro,-z,now
package: windows
	@sh tools/install-deps dpkg-dev file col
	cmake -S . -B $(PKG_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUARVEL_TESTS=OFF -DQUARVEL_BENCH=OFF \
	  "-DCMAKE_CXX_FLAGS=$(PKG_CXXFLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(PKG_LDFLAGS)" \
	  -DQUARVEL_WINDOWS_EXE=$(abspath $(PKG_WINDOWS_EXE))
	cmake --build $(PKG_BUILD) -j $(JOBS)
	cd $(PKG_BUILD) && cpack -G DEB && cpack --config CPackSourceConfig.cmake
	cmake --build $(PKG_BUILD) --target windows_zip

test-package:
	@sh tools/install-deps dpkg-dev lintian
	bash tests/package_test.sh $(PKG_BUILD) . $(PKG_WINDOWS_EXE)

# The benchmark records, made once and kept in bench/data/ (see
# bench/make_record.cpp and bench/README.md): a thousand samples in R1's
# form, for the memory figure, and BENCH_SAMPLES samples of each shape in
# BENCH_SHAPES; a subset makes a quick run, e.g. BENCH_SHAPES="r1 noise".
# A record's name carries the version of its shape's output: raise it in
# BENCH_VERSIONS whenever make_record writes that shape differently, so that
# a cached record of the old output is not taken for the new one. Records
# of other than ten million samples carry their count in the name as well.
BENCH_DATA = bench/data
BENCH_VERSIONS = r1-v1 r2-v1 numpy-v1 shortest-v1 g17-v1 noise-v1 g6-v1 codes-v1 padded-v1 decimal-v1
BENCH_KNOWN = $(foreach v,$(BENCH_VERSIONS),$(firstword $(subst -v, ,$(v))))
BENCH_SHAPES ?= $(BENCH_KNOWN)
BENCH_SAMPLES ?= 10000000
bench_file = $(BENCH_DATA)/$(filter $(1)-v%,$(BENCH_VERSIONS))$(if $(filter 10000000,$(BENCH_SAMPLES)),,-$(BENCH_SAMPLES)).txt
BENCH_SMALL = $(BENCH_DATA)/small-v1.txt
BENCH_RECORDS = $(foreach s,$(BENCH_SHAPES),$(call bench_file,$(s)))
BENCH_ROUNDS ?= 7
# Every timed command runs on this one CPU.
BENCH_CPU ?= 0

bench-data:
	@sh tools/install-deps benchmark mawk
	@[ -z "$(filter-out $(BENCH_KNOWN),$(BENCH_SHAPES))" ] || \
	  { echo "unknown shape in BENCH_SHAPES: $(filter-out $(BENCH_KNOWN),$(BENCH_SHAPES)) (known: $(BENCH_KNOWN))"; exit 2; }
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target quarvel plain make_record compare_runs
	@mkdir -p $(BENCH_DATA)
	@[ -f $(BENCH_SMALL) ] || $(BUILD)/bench/make_record r1 1000 $(BENCH_SMALL)
	@for r in $(foreach s,$(BENCH_SHAPES),$(s):$(call bench_file,$(s))); do \
	  shape=$${r%%:*}; file=$${r#*:}; \
	  [ -f $$file ] || { echo "make_record $$shape $(BENCH_SAMPLES) $$file" && \
	    $(BUILD)/bench/make_record $$shape $(BENCH_SAMPLES) $$file; } || exit 1; \
	done

# quarvel against the yardstick bench/plain.cpp, a one-pass awk script and
# `wc -l` on every record, its peak memory, then the micro-benchmarks of the
# reader and the step table.
bench: bench-data
	$(BUILD)/bench/compare_runs tools $(BENCH_CPU) $(BENCH_ROUNDS) $(BUILD)/quarvel \
	  $(BUILD)/bench/plain mawk bench/onepass.awk $(BENCH_SMALL) $(BENCH_RECORDS)
	cmake --build $(BUILD) -j $(JOBS) --target micro_bench
	taskset -c $(BENCH_CPU) $(BUILD)/bench/micro_bench

# This build's quarvel against that of revision REV, built from a git
# worktree in $(AB_BUILD)/: new / old on every record.
AB_BUILD ?= build-ab
bench-ab: bench-data
	@[ -n "$(REV)" ] || { echo "usage: make bench-ab REV=<revision>"; exit 2; }
	@rev=$$(git rev-parse --verify --quiet "$(REV)^{commit}") || { echo "no revision $(REV)"; exit 2; }; \
	dir=$(AB_BUILD)/$$rev; \
	if [ ! -x $$dir/obj/quarvel ]; then \
	  git worktree prune && rm -rf $$dir && \
	  git worktree add -q --detach $$dir/src $$rev >/dev/null && \
	  cmake -S $$dir/src -B $$dir/obj -DQUARVEL_TESTS=OFF -DQUARVEL_BENCH=OFF >/dev/null && \
	  cmake --build $$dir/obj --target quarvel -j $(JOBS) >/dev/null || exit 1; \
	fi; \
	echo "new: this tree; old: $(REV) ($$rev)"; \
	$(BUILD)/bench/compare_runs ab $(BENCH_CPU) $(BENCH_ROUNDS) $(BUILD)/quarvel $$dir/obj/quarvel \
	  $(BENCH_RECORDS)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(PKG_BUILD) $(WIN_BUILD) $(LIBCXX_BUILD) $(PORTABLE) \
	  $(addprefix $(CROSS_BUILD_PREFIX),$(CROSS_ARCHS))
	if [ -d $(AB_BUILD) ]; then rm -rf $(AB_BUILD) && git worktree prune; fi
