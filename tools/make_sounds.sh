#!/usr/bin/env bash
# Builds every sound of Truck Workshop from scratch with sox and espeak-ng,
# writes them to assets/sounds/ (OGG Vorbis, mono, 44.1 kHz), then checks them.
#
#   bash tools/make_sounds.sh            # build + check
#   bash tools/make_sounds.sh --check    # only check the existing files
#   bash tools/make_sounds.sh --self-test  # show the loop-join check catches clicks
#
# Needs sox, libsox-fmt-all (OGG Vorbis output) and espeak-ng, which it installs when missing
# (bash tools/setup-debian.sh --sounds).
#
# Deterministic: all noise comes from sox's fixed seed (-R), so a rerun gives
# the same files. Loops are made seamless by crossfading their tail into their
# head (see make_loop), and the music bed by wrapping its reverb tail around.
# Takes about 5 s; the check alone about 3 s.
set -euo pipefail
set -f   # recipes below are word-split on purpose; never glob them

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/tools/common.sh"
tw_help "$@"
[ $# -le 1 ] || tw_refuse "one option at most, not $*"
case ${1:-} in "" | --check | --self-test) ;; *) tw_refuse "unknown option $1" ;; esac
OUT="$ROOT/assets/sounds"
SR=44100
QUALITY=4          # Vorbis quality (-1..10)
PEAK=-3            # dBFS peak of effects and loops
MUSIC_PEAK=-12     # dBFS peak of the music bed
VOICE_PEAK=-1      # dBFS peak of the spoken reward (dense, so it needs the headroom least)
MAX_TOTAL_KB=2048

bash "$ROOT/tools/setup-debian.sh" --sounds
sox -h | grep -q 'FORMATS:.* vorbis' || {
  echo "sox cannot write OGG Vorbis: apt-get install -y libsox-fmt-all" >&2; exit 1; }

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# ---------------------------------------------------------------- helpers ---
sx()  { sox -R -V2 "$@"; }                             # fixed seed; warns on clipping
w()   { printf '%s/%s.wav' "$TMP" "$1"; }              # temp file of a part
calc(){ awk "BEGIN{ printf \"%.6f\", $* }"; }

# gen PART sox-effects...   render one mono part from nothing (usually synth).
# synth writes at full scale, so 10 dB of headroom is put after every synth
# stage before the next filter; levels are normalised at the end anyway.
gen() {
  local part=$1 a after_synth=0 args=(); shift
  for a in "$@"; do
    case $a in
      synth) after_synth=1 ;;
      lowpass|highpass|bandpass|tremolo|fade|pad|trim|reverb)
        ((after_synth)) && args+=(gain -10); after_synth=0 ;;
    esac
    args+=("$a")
  done
  sox -R -V2 -r "$SR" -c 1 -n -b 32 -e floating-point "$(w "$part")" "${args[@]}"
}

# mix OUT PART WEIGHT [PART WEIGHT ...]   weights are relative (sum scaled to 1)
mix() {
  local out=$1; shift
  local args=() total=0 i
  local -a parts=("$@")
  for ((i = 1; i < ${#parts[@]}; i += 2)); do total=$(calc "$total + ${parts[i]}"); done
  for ((i = 0; i < ${#parts[@]}; i += 2)); do
    args+=(-v "$(calc "${parts[i+1]} / $total")" "$(w "${parts[i]}")")
  done
  sx -m "${args[@]}" "$(w "$out")"
}

# fx NAME PART   one-shot effect: soft 2 ms attack, 15 ms tail, peak at PEAK
fx() {
  sx "$(w "$2")" -C "$QUALITY" -r "$SR" -c 1 "$OUT/$1.ogg" \
     fade q 0.002 -0 0.015 gain -n "$PEAK"
}

# make_loop PART LEN XFADE CURVE  ->  PART_loop, exactly LEN seconds.
# PART must be at least LEN+XFADE long. The result is PART[X, X+L) with its
# last X seconds crossfaded into PART[0, X), which is exactly what follows the
# loop's last sample when it wraps to PART[X]: the join is continuous.
# CURVE: h (amplitude-complementary) for tonal parts that repeat every LEN,
#        q (equal power) for noise.
make_loop() {
  local part=$1 len=$2 x=$3 curve=$4
  local ls xs
  ls=$(awk "BEGIN{ printf \"%d\", $len * $SR + 0.5 }")
  xs=$(awk "BEGIN{ printf \"%d\", $x * $SR + 0.5 }")
  sx "$(w "$part")" "$(w "${part}_body")" trim "${xs}s" "${ls}s" fade "$curve" 0 "${ls}s" "${xs}s"
  sx "$(w "$part")" "$(w "${part}_head")" trim 0 "${xs}s" fade "$curve" "${xs}s" pad "$((ls - xs))s"
  sx -m -v 1 "$(w "${part}_body")" -v 1 "$(w "${part}_head")" "$(w "${part}_loop")"
}

# loop NAME PART LEN XFADE CURVE   seamless loop written to OUT
loop() {
  make_loop "$2" "$3" "$4" "$5"
  sx "$(w "${2}_loop")" -C "$QUALITY" -r "$SR" -c 1 "$OUT/$1.ogg" gain -n "$PEAK"
}

# hz NOTE   frequency of a note name such as C6, F#4, Bb3
hz() {
  awk -v n="$1" 'BEGIN {
    split("9 11 0 2 4 5 7", base, " ")          # A B C D E F G
    s = base[index("ABCDEFG", substr(n, 1, 1))]; rest = substr(n, 2)
    if (rest ~ /^#/) { s++; rest = substr(rest, 2) } else if (rest ~ /^b/) { s--; rest = substr(rest, 2) }
    printf "%.3f", 440 * 2 ^ ((s + 12 * (rest + 1) - 69) / 12) }'
}

# bell PART NOTE LEN DELAY [OCTAVE_WEIGHT]   sine bell with a quicker octave partial
bell() {
  local f; f=$(hz "$2")
  gen "$1_f" synth "$3" sine "$f" fade l 0.003 "$3" "$3"
  local short; short=$(calc "$3 * 0.6")
  gen "$1_o" synth "$short" sine "$(calc "$f * 2")" fade l 0.002 "$short" "$short"
  mix "$1_m" "$1_f" 1 "$1_o" "${5:-0.25}"
  sx "$(w "$1_m")" "$(w "$1")" pad "$4"
}

# click PART F1 F2 LEN   soft plastic click: tiny noise tick + swept knock
click() {
  gen "$1_t" synth 0.012 pinknoise bandpass 3000 1.2q fade l 0.0005 0.012 0.011
  gen "$1_k" synth "$4" sine "$2:$3" fade l 0.001 "$4" "$4" lowpass 4000
  mix "$1" "$1_t" 0.35 "$1_k" 0.65
}

# ------------------------------------------------------------ the sounds ---
# Steady loops, one row each:
#   name  loop-seconds  crossfade  curve  sox effects (synth length = $len)
# shellcheck disable=SC2016  # $len is filled in by build()
LOOPS='
rubbing      1.2 0.20 q  synth $len pinknoise bandpass 1800 0.8q lowpass 5000 tremolo 2.5 85
water_spray  1.5 0.30 q  synth $len whitenoise highpass 1500 lowpass 7000 tremolo 8 12
shower       2.0 0.40 q  synth $len pinknoise highpass 400 lowpass 6000 tremolo 5.5 12 tremolo 13 8
mover        1.0 0.20 q  synth $len pinknoise bandpass 2200 1q tremolo 4 85 tremolo 45 30 lowpass 6000
spray_paint  1.5 0.30 q  synth $len whitenoise highpass 3000 highpass 3000 lowpass 10000 tremolo 30 6
'

# One-shot effects that are a single recipe:   name  sox effects
EFFECTS='
'

snd_truck_engine() {      # friendly diesel idle: chugging pulses over a low hum
  # every rate is a multiple of 0.5 Hz, so the tonal part repeats every 2 s
  gen te_chug synth 2.25 brownnoise synth 2.25 square amod 12.5 0 0 35 lowpass 450 lowpass 700
  gen te_hum  synth 2.25 sawtooth 50 synth 2.25 sawtooth mix 75 lowpass 600 tremolo 12.5 60 highpass 40
  mix te te_chug 0.55 te_hum 0.45
  loop truck_engine te 2.0 0.25 h
}

snd_button_appear() {     # quick upward pop then a bright bling
  gen ba_pop synth 0.06 sine 300:1100 fade q 0.003 0.06 0.04
  bell ba_bling E6 0.40 0.04 0.3
  bell ba_bling2 B6 0.35 0.07 0.2
  mix ba ba_pop 0.4 ba_bling 0.4 ba_bling2 0.25
  fx button_appear ba
}

snd_item_come() {         # airy whoosh that lands in a wobbly boing
  gen ic_whoosh synth 0.40 pinknoise highpass 500 lowpass 3000 fade h 0.25 0.40 0.15
  gen ic_boing synth 0.45 sine 9 synth 0.45 triangle fmod 330:420 lowpass 2500 fade p 0.005 0.45 0.35 pad 0.22
  mix ic ic_whoosh 0.45 ic_boing 0.55
  fx item_come ic
}

snd_pickup() { click pu 900 1500 0.10; fx pickup pu; }
snd_drop()   { click dr 650 380 0.11;  fx drop dr; }

snd_door_open() {         # rolling garage door: rumble, slat rattle, motor, clunk
  gen door_rumble synth 2.1 brownnoise lowpass 300 tremolo 11 60
  gen door_rattle synth 2.1 pinknoise bandpass 1200 1q tremolo 11 95
  gen door_motor  synth 2.1 sawtooth 95:115 lowpass 400
  gen door_clunk  synth 0.2 sine 160:70 fade l 0.003 0.2 0.19 pad 1.85
  mix door_roll door_rumble 0.3 door_rattle 0.4 door_motor 0.3
  sx "$(w door_roll)" "$(w door_rollf)" fade h 0.25 1.95 0.2
  mix door door_rollf 0.7 door_clunk 0.3
  fx door_open door
}

snd_mirror_break() {      # light, cartoonish tinkle of little glass bits
  gen mb_crunch synth 0.07 whitenoise highpass 4000 fade l 0.001 0.07 0.07
  local parts=(mb_crunch 0.15) i=0 t n
  for tn in 0.00:C7 0.03:G6 0.07:E7 0.12:A6 0.18:D7 0.26:G7 0.35:C7 0.47:E7; do
    t=${tn%%:*} n=${tn##*:}
    bell "mb_$i" "$n" 0.30 "$t" 0.15
    parts+=("mb_$i" "$(calc "1 - $i * 0.08")")
    i=$((i + 1))
  done
  mix mb "${parts[@]}"
  fx mirror_break mb
}

snd_task_done() {         # happy rising chime C E G C, lightly reverberated
  bell td0 C6 0.8 0.00; bell td1 E6 0.8 0.10; bell td2 G6 0.8 0.20; bell td3 C7 1.0 0.30
  mix td_m td0 1 td1 1 td2 1 td3 1.2
  sx "$(w td_m)" "$(w td)" pad 0 0.2 reverb 30 50 50
  fx task_done td
}

snd_excellent() {         # cheerful spoken "Excellent!", as loud as the tools around it
  espeak-ng -v en-us+f3 -p 75 -s 145 -a 150 -w "$TMP/ex_raw.wav" "Excellent!"
  # Spoken, the word is mostly quiet consonants between two vowels: its RMS sat 17 dB under its
  # peak, some 7 dB under the drills'. The quiet parts are lifted (compand, a fast limiter with
  # 10 ms of look-ahead, so nothing clips) and the vowels made denser (contrast): -20.3 -> -13.5
  # dB RMS, peak -0.9 dBFS, so the reward is heard over the music and the stage's own sounds.
  sx "$TMP/ex_raw.wav" -r "$SR" -c 1 -b 32 -e floating-point "$(w ex_plain)" \
     silence 1 0.01 0.3% reverse silence 1 0.01 0.3% reverse \
     highpass 120 gain -n -6 pad 0.02 0.35 reverb 20 50 30
  sx "$(w ex_plain)" "$(w ex)" \
     compand 0.002,0.2 -80,-80,-45,-12,-25,-7,-10,-5.5,0,-5.5 -1 -20 0.01 contrast 75
  sx "$(w ex)" -C "$QUALITY" -r "$SR" -c 1 "$OUT/excellent.ogg" \
     fade q 0.002 -0 0.015 gain -n "$VOICE_PEAK"
}

# ------------------------------------------------------------- the music ---
# 120 bpm, 8 bars of 4/4 (16 s) over C G Am F | C G Am F(-G).
# A voice is "NOTE:beats ..." ("r" is a rest); every voice totals 32 beats.
BEAT=0.5
MELODY='E5:1 G5:.5 E5:.5 C5:1 G4:1  D5:1 B4:.5 D5:.5 G5:2  C5:1 E5:.5 C5:.5 A4:1 E5:1  F5:1 E5:.5 D5:.5 C5:1 D5:1
        E5:.5 G5:.5 C6:1 G5:.5 E5:.5 G5:1  D5:.5 G5:.5 B5:1 A5:.5 G5:.5 D5:1  E5:.5 A5:.5 C6:1 B5:.5 A5:.5 E5:1  F5:1 A5:.5 G5:.5 F5:.5 E5:.5 D5:1'
BASS='C3:1 G3:1 C3:1 G3:1  G2:1 D3:1 G2:1 D3:1  A2:1 E3:1 A2:1 E3:1  F2:1 C3:1 F2:1 C3:1
      C3:1 G3:1 C3:1 G3:1  G2:1 D3:1 G2:1 D3:1  A2:1 E3:1 A2:1 E3:1  F2:1 C3:1 G2:1 D3:1'
CHORDS='C4,E4,G4:4 B3,D4,G4:4 C4,E4,A4:4 C4,F4,A4:4 C4,E4,G4:4 B3,D4,G4:4 C4,E4,A4:4 C4,F4,A4:2 B3,D4,G4:2'
SHAKER=$(printf 'r:.5 x:.5 %.0s' {1..32})

# note PART KIND NOTE BEATS   one note (or chord "A,B,C", or rest "r") of a voice
note() {
  local part=$1 kind=$2 n=$3 d
  d=$(calc "$4 * $BEAT")
  if [[ $n == r ]]; then gen "$part" trim 0 "$d"; return; fi
  case $kind in
    lead)  gen "$part" synth "$d" pluck "$n" 0 0 60 fade q 0.004 "$d" "$(calc "$d * 0.5")" ;;
    bass)  gen "$part" synth "$d" triangle "$n" synth "$d" sine mix "$n" lowpass 900 \
                       fade h 0.006 "$d" "$(calc "$d * 0.7")" ;;
    pad)   local gens=() c
           for c in ${n//,/ }; do gens+=(sine mix "$c"); done
           gens[1]=create
           gen "$part" synth "$d" "${gens[@]}" lowpass 1500 fade h 0.15 "$d" "$(calc "$d * 0.4")" ;;
    hat)   gen "$part" synth 0.04 whitenoise highpass 7000 fade l 0.001 0.04 0.04 pad 0 "$(calc "$d - 0.04")" ;;
  esac
}

# voice PART KIND "SEQUENCE"   render a sequence of notes end to end
voice() {
  local part=$1 kind=$2 i=0 tok files=()
  for tok in $3; do
    note "${part}_$i" "$kind" "${tok%:*}" "${tok##*:}"
    files+=("$(w "${part}_$i")"); i=$((i + 1))
  done
  sx "${files[@]}" "$(w "$part")"
}

snd_music_loop() {
  voice mu_lead  lead "$MELODY"
  voice mu_bass  bass "$BASS"
  voice mu_pad   pad  "$CHORDS"
  voice mu_hat   hat  "$SHAKER"
  mix mu_mix mu_lead 0.42 mu_bass 0.33 mu_pad 0.17 mu_hat 0.08
  local len; len=$(soxi -D "$(w mu_mix)")
  # Play it twice through the reverb and keep the second pass: its start then
  # carries the tail of its own end, so the loop wraps without a seam.
  sx "$(w mu_mix)" "$(w mu_mix)" "$(w mu_two)" reverb 40 50 70
  sx "$(w mu_two)" -C "$QUALITY" -r "$SR" -c 1 "$OUT/music_loop.ogg" \
     trim "$len" "$len" gain -n "$MUSIC_PEAK"
}

# ------------------------------------- cloth cleaning and crack drilling ---
snd_tire_rub() {          # cloth rubbed over a rubber tire: soft strokes with a faint squeak, loop
  gen tr_wipe   synth 1.25 pinknoise bandpass 1300 0.7q lowpass 4500 tremolo 3 90
  gen tr_squeak synth 1.25 sine 1500 synth 1.25 sine fmod 1500:1620 tremolo 3 100 lowpass 3000
  mix tr tr_wipe 0.8 tr_squeak 0.2
  loop tire_rub tr 1.0 0.25 q
}

snd_rev_drill() {         # small rotary tool grinding a crack: bright whine, grit and motor, loop
  gen rd_whine synth 1.2 sawtooth 880 sine mix 1760 lowpass 4000 tremolo 40 10
  gen rd_grit  synth 1.2 whitenoise bandpass 2500 1q tremolo 17 80 tremolo 29 60
  gen rd_motor synth 1.2 square 110 lowpass 600
  mix rd rd_whine 0.45 rd_grit 0.35 rd_motor 0.2
  loop rev_drill rd 1.0 0.2 q
}
STAGE_SOUNDS_45='tire_rub rev_drill'

# ----------------------------------------- mirror removal and fitting ---
snd_screw_drill() {       # cordless screw drill backing bolts out: motor whirr, clutch ratchet, loop
  # rates are multiples of 1 Hz, so the tonal part repeats every second
  gen sd_motor   synth 1.2 sawtooth 180 sine mix 360 lowpass 1800 tremolo 6 35 highpass 90
  gen sd_ratchet synth 1.2 pinknoise bandpass 3200 2q tremolo 24 100 tremolo 12 60
  gen sd_body    synth 1.2 brownnoise lowpass 400
  mix sd sd_motor 0.5 sd_ratchet 0.35 sd_body 0.15
  loop screw_drill sd 1.0 0.2 h
}

snd_mirror_seat() {       # the new mirror's plate seating on its mount: a soft thunk, two clicks,
                          # then "Excellent!"
  gen ms_thunk synth 0.16 sine 190:85 fade l 0.002 0.16 0.15 lowpass 1200
  gen ms_knock synth 0.05 brownnoise lowpass 700 fade l 0.001 0.05 0.05
  click ms_c1 2100 1500 0.04
  click ms_c2 1900 1300 0.05
  sx "$(w ms_c1)" "$(w ms_c1d)" pad 0.07
  sx "$(w ms_c2)" "$(w ms_c2d)" pad 0.13
  bell ms_ring A6 0.30 0.07 0.1
  mix ms ms_thunk 0.45 ms_knock 0.2 ms_c1d 0.25 ms_c2d 0.22 ms_ring 0.08
  # Scene 7's completion sound plays at the moment the mirror comes to rest in its mount: the
  # seat, then the cheerful voice.
  [[ -s $(w ex) ]] || snd_excellent
  sx "$(w ex)" "$(w ex_late)" pad 0.22
  mix mse ms 0.45 ex_late 0.55
  fx excellent_seated mse
}
STAGE_SOUNDS_67='screw_drill excellent_seated'

# ------------------------------------------- tire inflation and the wash ---
snd_pump_strokes() {      # the tire pump worked once a second, as its handle strokes: a faint draw
                          # while it rises, a burst of air as it goes down, loop
  gen ps_bed synth 1.2 pinknoise highpass 500 lowpass 2500
  # the handle goes down in the second half of each second (the loop starts 0.2 into the part)
  gen ps_air synth 0.34 whitenoise highpass 1200 bandpass 3600 1.4q lowpass 8000 \
      fade h 0.03 0.34 0.2 pad 0.68 0.18
  mix ps ps_bed 0.1 ps_air 0.9
  loop air_pump_strokes ps 1.0 0.2 q
}
STAGE_SOUNDS_1011='air_pump_strokes'

# ------------------------------------------- battery charging and the lid ---
snd_charge_blip() {       # the battery charging, once a blink cycle (restarted every 0.4 s): a
                          # soft rising electric "bloop" over a faint hum, gone well before the next
  gen cb_tone synth 0.18 sine 520:820 fade l 0.008 0.18 0.14
  gen cb_over synth 0.12 sine 1040:1640 fade l 0.008 0.12 0.10
  gen cb_hum  synth 0.18 sine 100 sine mix 200 synth 0.18 sine mix 300 tremolo 25 40 fade h 0.012 0.18 0.12
  mix cb cb_tone 0.6 cb_over 0.15 cb_hum 0.25
  fx charge_blip cb
}
STAGE_SOUNDS_89='charge_blip'

# ------------------------------------------------- taps that answer at once ---
snd_lid_slide() {         # the battery lid: its latch clicks, then it slides on plastic
  click ls_latch 1600 1100 0.05
  gen ls_slide synth 0.45 pinknoise bandpass 900 1.2q lowpass 3000 fade h 0.05 0.45 0.25 pad 0.05
  mix ls ls_latch 0.45 ls_slide 0.55
  fx lid_slide ls
}

snd_battery_lift() {      # the battery lifted out of its bay: a soft knock and a rising bloop
  gen bl_knock synth 0.08 sine 220:110 fade l 0.002 0.08 0.07 lowpass 1500
  gen bl_rise synth 0.30 sine 330:660 fade h 0.02 0.30 0.20 pad 0.05
  mix bl bl_knock 0.45 bl_rise 0.55
  fx battery_lift bl
}

snd_paint_pick() {        # a colour picked: a wet blob of paint and a small bright bell
  gen pp_blob synth 0.16 sine 600:250 fade l 0.003 0.16 0.13
  bell pp_bell G6 0.35 0.06 0.2
  mix pp pp_blob 0.55 pp_bell 0.45
  fx paint_pick pp
}
snd_button_press() {      # a button pressed (play, home, replay, rate): a soft rubbery press and a
                          # short bright pip, the same for every button
  click bp_press 1200 700 0.06
  bell bp_pip A6 0.20 0.03 0.2
  mix bp bp_press 0.5 bp_pip 0.5
  fx button_press bp
}
TAP_SOUNDS='lid_slide battery_lift paint_pick button_press'

# ------------------------------------------------------------------ check ---
LOOP_NAMES='truck_engine rubbing water_spray shower mover spray_paint music_loop'
LOOP_NAMES+=" $STAGE_SOUNDS_45"
LOOP_NAMES+=" screw_drill"
LOOP_NAMES+=" $STAGE_SOUNDS_1011"
ALL_NAMES="button_appear item_come pickup drop door_open truck_engine rubbing water_spray
  shower mover spray_paint mirror_break task_done excellent music_loop"
ALL_NAMES+=" $STAGE_SOUNDS_45"
ALL_NAMES+=" $STAGE_SOUNDS_67"
ALL_NAMES+=" $STAGE_SOUNDS_1011"
ALL_NAMES+=" $STAGE_SOUNDS_89"
ALL_NAMES+=" $TAP_SOUNDS"

# seam FILE -> "jump maxstep rms_ratio": the step across the wrap point, the
# largest sample step within 10 ms either side of it, and the RMS ratio of the
# last 30 ms to the first 30 ms.
seam() {
  sox -V1 "$1" -t dat - | awk -v sr="$SR" '
    /^;/ { next }
    { v[++n] = $2 }
    END {
      w = int(sr / 100); r = int(sr * 3 / 100); m = 0
      for (i = 2; i <= w; i++)         { d = v[i] - v[i-1]; if (d < 0) d = -d; if (d > m) m = d }
      for (i = n - w + 2; i <= n; i++) { d = v[i] - v[i-1]; if (d < 0) d = -d; if (d > m) m = d }
      j = v[1] - v[n]; if (j < 0) j = -j
      for (i = 1; i <= r; i++) { a += v[i] ^ 2; b += v[n - r + i] ^ 2 }
      printf "%.4f %.4f %.2f\n", j, m, (a > 0 ? sqrt(b / a) : 0)
    }'
}

# join_check FILE STEADY -> prints the join figures; fails on a click, or (if
# STEADY is 1) on a level jump. A click is a step across the join well beyond
# what the audio next to it does; a level jump is a clearly louder or quieter
# end than start. The music is not steady: its first note starts at the join.
join_check() {
  local j m ratio
  read -r j m ratio < <(seam "$1")
  printf 'jump=%s maxstep=%s rms_end/start=%s' "$j" "$m" "$ratio"
  ((${2})) || ratio=1
  ! awk "BEGIN{ exit !($j > 1.5 * $m + 0.002 || $ratio < 0.5 || $ratio > 2.0) }"
}

check() {
  local bad=0 name f dur peak kb total=0 join
  printf '%-14s %8s %9s %6s  %s\n' file seconds peak_dBFS KB loop_join
  for name in $ALL_NAMES; do
    f="$OUT/$name.ogg"
    if [[ ! -s $f ]]; then echo "MISSING or empty: $f" >&2; bad=1; continue; fi
    dur=$(soxi -D "$f")
    peak=$(sox -V1 "$f" -n stat 2>&1 | awk '/Maximum amplitude/{mx=$3} /Minimum amplitude/{mn=-$3}
           END{p = (mx > mn ? mx : mn); printf "%.1f", (p > 0 ? 20 * log(p) / log(10) : -999)}')
    kb=$(( ($(stat -c %s "$f") + 1023) / 1024 )); total=$((total + kb))
    join='-'
    if [[ " $LOOP_NAMES " == *" $name "* ]]; then
      if ! join=$(join_check "$f" "$([[ $name == music_loop ]] && echo 0 || echo 1)"); then
        join="$join  <- BAD JOIN"; bad=1
      fi
    fi
    if awk "BEGIN{ exit !($dur < 0.05 || $dur > 17 || $peak > -0.5) }"; then
      join="$join  <- BAD LENGTH/PEAK"; bad=1
    fi
    printf '%-14s %8.3f %9s %6d  %s\n' "$name" "$dur" "$peak" "$kb" "$join"
  done
  echo "total: ${total} KB"
  if ((total > MAX_TOTAL_KB)); then echo "assets/sounds is over ${MAX_TOTAL_KB} KB" >&2; bad=1; fi
  return "$bad"
}

# self_test: the join check must pass a loop made by make_loop and catch a
# plain cut through a tone (click) and a fading-in noise bed (level jump).
# Works only in the temp dir; nothing in assets/ is touched.
self_test() {
  local bad=0 case want got msg
  gen st_src synth 1.2 sine 100.25 synth 1.2 pinknoise mix
  make_loop st_src 1.0 0.2 h
  sx "$(w st_src_loop)" "$TMP/good.ogg"
  sx "$(w st_src)" "$TMP/cut.ogg" trim 0 1.0
  gen st_ramp synth 1.0 pinknoise lowpass 3000 fade t 1.0
  sx "$(w st_ramp)" "$TMP/ramp.ogg"
  for case in good:pass cut:fail ramp:fail; do
    want=${case#*:}
    if msg=$(join_check "$TMP/${case%:*}.ogg" 1); then got=pass; else got=fail; fi
    printf '%-5s want %-4s got %-4s  %s\n' "${case%:*}" "$want" "$got" "$msg"
    [[ $want == "$got" ]] || bad=1
  done
  return "$bad"
}

# ------------------------------------------------------------------- main ---
build() {
  mkdir -p "$OUT"
  local name len x curve recipe
  while read -r name len x curve recipe; do
    [[ -n $name ]] || continue
    # shellcheck disable=SC2086  # a recipe is a word list
    gen "$name" ${recipe//\$len/$(calc "$len + $x")}
    loop "$name" "$name" "$len" "$x" "$curve"
  done <<<"$LOOPS"
  while read -r name recipe; do
    [[ -n $name ]] || continue
    # shellcheck disable=SC2086
    gen "$name" $recipe
    fx "$name" "$name"
  done <<<"$EFFECTS"
  snd_truck_engine; snd_button_appear; snd_item_come; snd_pickup; snd_drop
  snd_door_open; snd_mirror_break; snd_task_done; snd_excellent; snd_music_loop
  snd_tire_rub; snd_rev_drill
  snd_screw_drill; snd_mirror_seat
  snd_pump_strokes
  snd_charge_blip
  snd_lid_slide; snd_battery_lift; snd_paint_pick; snd_button_press
}

case ${1:-} in
  --self-test) self_test ;;
  --check)     check ;;
  *)           build; check ;;
esac
