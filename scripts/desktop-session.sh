#!/usr/bin/env bash
# Runs a command inside a private headless desktop: an Xvfb screen with a window manager
# (openbox, or fluxbox when QUILLBAR_WM=fluxbox), its own D-Bus session bus, a PulseAudio server
# whose only output is a null sink, and a private runtime folder. Everything it started ends with
# the command; its exit code is the command's.
#   [QUILLBAR_WM=fluxbox] scripts/desktop-session.sh <command> [args...]
set -euo pipefail

if [ "${QUILLBAR_DESKTOP_INNER:-}" != 1 ]; then
  export QUILLBAR_DESKTOP_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" dbus-run-session -- "$0" "$@"
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # The sound server ends only after --kill returns and still writes into the runtime folder on
  # its way out; removing the folder before it is gone can fail.
  if pulseaudio --kill 2>/dev/null; then
    for _ in $(seq 100); do
      pulseaudio --check 2>/dev/null || break
      sleep 0.05
    done
  fi
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

case "${QUILLBAR_WM:-openbox}" in
  openbox)
    openbox --sm-disable >/dev/null 2>&1 &
    ;;
  fluxbox)
    # Its own configuration in the private folder, without the tool bar that would take part of
    # the screen.
    mkdir -p "$runtime/fluxbox"
    printf 'session.screen0.toolbar.visible: false\n' > "$runtime/fluxbox/init"
    HOME=$runtime/fluxbox fluxbox -rc "$runtime/fluxbox/init" >/dev/null 2>&1 &
    ;;
  *)
    echo "desktop-session: unknown window manager '$QUILLBAR_WM'" >&2
    exit 2
    ;;
esac
pids+=($!)

# Sound: a null sink makes WAV and MP3 playback run to their end as on a real machine.
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --disallow-exit \
  --load="module-null-sink sink_name=null" --load=module-native-protocol-unix \
  >/dev/null 2>&1 || echo "desktop-session: no PulseAudio, sound stays silent" >&2

# Wait until the window manager owns the screen, so windows are managed from the start.
for _ in $(seq 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
  sleep 0.05
done

"$@"
