#!/usr/bin/env sh
# Prints the time that a release of this source carries, in seconds since
# 1970 (SOURCE_DATE_EPOCH): the date of the last commit, or, outside a git
# checkout, the date of the newest entry of packaging/changelog.
source_dir=$(cd "$(dirname "$0")/.." && pwd)
if [ -e "$source_dir/.git" ] && git -C "$source_dir" log -1 --format=%ct 2>/dev/null; then
  exit 0
fi
date -d "$(sed -n 's/^ -- .*>  //p' "$source_dir/packaging/changelog" | head -n 1)" +%s
