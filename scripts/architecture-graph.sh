#!/usr/bin/env bash
# Draws docs/architecture.svg: the project's libraries and the console, each with an arrow to every
# library it links, as the build itself states them (cmake --graphviz, rendered by Graphviz's dot).
# Installs Graphviz first when dot is missing. Run it again whenever a library or a link changes.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v dot >/dev/null; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends graphviz
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/build"
# Only the project's own libraries and the console: no Qt or FFmpeg, no tools, tests or benchmarks, and
# not the object libraries that carry compiled-in images.
cat >"$work/build/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_GRAPH_NAME "rfpa-console")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^rfpa-(txsim|probe|crashsave|recordshot)$" "^rfpa_txsim$" "_resources_")
OPTIONS
cmake -S . -B "$work/build" -G Ninja -DRFPA_BUILD_TESTS=OFF --graphviz="$work/graph.dot" >/dev/null
# tred leaves out the arrows that a path through other libraries already implies, so that each
# library shows what it uses itself; what reaches what stays the same.
tred "$work/graph.dot" | dot -Tsvg -o docs/architecture.svg
echo "docs/architecture.svg"
