# Sourced by the tests that run the README's recipes as given.
#
# readme_block LANGUAGE MARKER: the first ```LANGUAGE block of the README
# ($source/README.md) after the first line that holds MARKER.
readme_block() {
  awk -v fence="\`\`\`$1" -v marker="$2" '
    index($0, marker) { found = 1 }
    found && !inside && $0 == fence { inside = 1; next }
    inside && $0 == "```" { exit }
    inside { print }' "$source/README.md"
}
