#!/bin/bash
# Runs a program that sees a stand-in su front-end in /usr/bin: the
# stand-in's directory is laid over /usr/bin in a mount namespace of its
# own, so the machine's /usr/bin stays as it is for everyone else.
# Usage: frontendstandin.sh STANDINDIR PROGRAM [ARGUMENT...]
set -euo pipefail
if [ "${FRONTENDSTANDIN_INSIDE:-}" != 1 ]; then
    FRONTENDSTANDIN_INSIDE=1 exec unshare --mount --propagation private -- "$BASH" "$0" "$@"
fi
standin=$1
shift
mount -t overlay overlay -o "lowerdir=$standin:/usr/bin" /usr/bin
exec "$@"
