#!/usr/bin/env bash
# Writes origin_urls.json: for each URL of origin_urls.txt that Chromium
# accepts, the URL, the canonical form Chromium reports for it, and
# Chromium's own `new URL(u).origin`. The origin test checks the program's
# origin reading against it.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo '<!doctype html><pre id="out"></pre><script>const urls = '
  python3 -c 'import json,sys; print(json.dumps(open("origin_urls.txt").read().splitlines()))'
  cat <<'SCRIPT'
;const lines = [];
for (const u of urls) {
  try { const url = new URL(u); lines.push({url: u, href: url.href, origin: url.origin}); }
  catch (e) {}
}
document.getElementById("out").textContent = JSON.stringify(lines, null, 1);
</script>
SCRIPT
} > "$work/page.html"
chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" --dump-dom "file://$work/page.html" 2>/dev/null |
  python3 -c '
import html, re, sys
text = re.search(r"<pre id=\"out\">(.*)</pre>", sys.stdin.read(), re.S).group(1)
sys.stdout.write(html.unescape(text) + "\n")' > origin_urls.json
echo "$(grep -c "\"url\"" origin_urls.json) URLs written to origin_urls.json"
