#!/bin/sh
# Extracts the program's texts into po/kivo.pot and merges them into every language's .po.
# Locations name files only, so that moving a line elsewhere changes no catalogue.
# Run after changing texts: ninja -C build kivo-pot (or po/update.sh from the source folder).
# With KIVO_POT=FILE the template goes to FILE alone and no catalogue is touched (the tests
# check that way that po/ is up to date).
set -e
cd "$(dirname "$0")/.."
pot=${KIVO_POT:-po/kivo.pot}
files=$(mktemp)
trap 'rm -f "$files" "$pot.new"' EXIT
find app core demos fw resources tools backends/qt -name '*.cpp' -o -name '*.h' | LC_ALL=C sort > "$files"
xgettext --from-code=UTF-8 --language=C++ --add-comments=TRANSLATORS: --sort-by-file --add-location=file \
  --package-name=kivo --msgid-bugs-address=https://github.com/kivo/kivo/issues \
  --keyword=_ --keyword=N_ --keyword=Format --keyword=TextOut:3 --keyword=TrContext:1c,2 \
  --keyword=AskMessageBox:1 --keyword=Ask:1 --flag=Format:1:c-format \
  --files-from="$files" --output="$pot.new"
sed -i 's/charset=CHARSET/charset=UTF-8/' "$pot.new"
# Patterns made only of conversions, digits and signs ("%5.2f", " 10") need no translator;
# a comma stays, as a language with a decimal comma separates numbers otherwise.
msggrep --invert-match --msgid --extended-regexp \
  --regexp='^([^A-Za-z%,]|%[-+ 0#]*[0-9*]*(\.[0-9*]*)?[hlLzjt]*[a-zA-Z%])*$' \
  --output-file="$pot.new" "$pot.new"
# The creation date alone changes nothing.
if [ -f "$pot" ] && diff -q -I '^"POT-Creation-Date:' "$pot" "$pot.new" >/dev/null; then
  rm "$pot.new"
else
  mv "$pot.new" "$pot"
fi
[ -z "$KIVO_POT" ] || exit 0
for lang in $(cat po/LINGUAS); do
  msgmerge --quiet --update --backup=none --no-fuzzy-matching --sort-by-file --add-location=file "po/$lang.po" po/kivo.pot
done
