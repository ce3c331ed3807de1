#!/usr/bin/env bash
# Refreshes the texts of every catalogue in this directory from the program's
# sources, keeping what translators wrote.  The texts of a custom build (the
# "customver" context) belong to that build's own catalogue, so they are
# kept out of the catalogues shipped here.
#   refresh.sh LUPDATE SOURCE_ROOT
set -euo pipefail
lupdate=$1
root=$2
here=$(cd "$(dirname "$0")" && pwd)
cd "$root"
"$lupdate" -silent -no-obsolete -locations none -extensions cpp,h,ui -I "$root" \
  app install download -ts "$here"/drovalinte_*.ts
for ts in "$here"/drovalinte_*.ts; do
  awk '
    /<context>/ { block = $0 "\n"; inside = 1; next }
    inside { block = block $0 "\n" }
    inside && /<name>customver<\/name>/ { skip = 1 }
    inside && /<\/context>/ { if (!skip) printf "%s", block; inside = 0; skip = 0; next }
    !inside { print }
  ' "$ts" > "$ts.new"
  mv "$ts.new" "$ts"
done
