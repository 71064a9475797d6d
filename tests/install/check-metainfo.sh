#!/usr/bin/env bash
# check-metainfo.sh FILE: appstreamcli accepts the catalogue description, offline.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/needs.sh"
needs appstreamcli
appstreamcli validate --no-net "$1"
