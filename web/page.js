// The page around the show: loads the show's WebAssembly, the page's libopenmpt and the data set, then
// either runs the check mode (?shots=O:R,...[&trace=1]) or shows the start screen and plays the show in the
// canvas at 4:3, sharply scaled, with keys going to the show.
import createLibopenmpt from './libopenmpt.worklet.js';

const dataFiles = ['korvex.dat', 'elv.fnt', 'korvex4.xm'];
const query = new URLSearchParams(location.search);
const statusLine = document.getElementById('status');

async function fetchBytes(name) {
  const response = await fetch(name);
  if (!response.ok) throw new Error(`cannot load ${name}: HTTP ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

// The show's module, ready to run, with the data set in its /data and `hooks` (onShot, onShowEnd) on it.
async function loadShow(hooks) {
  const [openmpt, ...data] = await Promise.all([createLibopenmpt(), ...dataFiles.map(fetchBytes)]);
  const korvex = await createKorvex({
    noInitialRun: true,
    openmpt,
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
    ...hooks,
  });
  korvex.FS.mkdir('/data');
  dataFiles.forEach((name, i) => korvex.FS.writeFile(`/data/${name}`, data[i]));
  return korvex;
}

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The check mode: the headless run on the virtual clock; one line per place, "O:R" and the SHA-256 of
// the frame's RGB bytes, into #shots, the trace into #trace; then #shots gets data-done.
async function runCheck(placeList, wantTrace) {
  const shots = document.getElementById('shots');
  const trace = document.getElementById('trace');
  const finish = (text, status) => {
    shots.textContent = text;
    shots.hidden = false;
    shots.setAttribute('data-status', String(status));
    shots.setAttribute('data-done', '');
    statusLine.textContent = status === 0 ? 'check done' : `check failed (status ${status})`;
  };
  const places = placeList.split(',').filter((p) => p !== '');
  const bad = places.find((p) => !/^\d+:\d+$/.test(p));
  if (bad !== undefined) {
    finish(`not a place of the song (ORDER:ROW): ${bad}\n`, 2);
    return;
  }
  // Browsers offer SHA-256 only to pages from localhost or https.
  if (!globalThis.crypto?.subtle) throw new Error('the check mode needs the page from localhost or https');
  statusLine.textContent = 'checking…';
  const hashes = places.map(() => null);
  const digests = [];
  let ended;
  const end = new Promise((resolve) => { ended = resolve; });
  const korvex = await loadShow({
    onShot(index, rgb) {
      digests.push(crypto.subtle.digest('SHA-256', rgb).then((d) => { hashes[index] = hex(d); }));
    },
    onShowEnd: (status) => ended(status),
  });
  korvex.callMain(['check', ...(wantTrace ? ['trace'] : []), ...places]);
  const status = await end;
  await Promise.all(digests);
  if (wantTrace) {
    trace.textContent = korvex.FS.readFile('/trace.jsonl', { encoding: 'utf8' });
    trace.hidden = false;
  }
  finish(places.map((p, i) => `${p} ${hashes[i] ?? 'not reached'}\n`).join(''), status);
}

// Draws pictures into the canvas at 4:3: whole multiples of the picture's pixels first, then one smooth
// step to the canvas's size, as the window does.
class SharpCanvas {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { alpha: false });
    this.source = document.createElement('canvas');
    this.enlarged = document.createElement('canvas');
    this.image = null;
  }

  // Fits the canvas into its stage at 4:3 in device pixels.
  fit() {
    const stage = this.canvas.parentElement.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(4, Math.floor(Math.min(stage.width, (stage.height * 4) / 3)));
    const height = Math.floor((width * 3) / 4);
    this.canvas.style.width = `${width}px`;
    this.canvas.style.height = `${height}px`;
    this.canvas.width = Math.round(width * ratio);
    this.canvas.height = Math.round(height * ratio);
    this.draw();
  }

  // Takes a picture of `width` x `height` RGB bytes.
  show(rgb, width, height) {
    if (this.image === null || this.image.width !== width || this.image.height !== height) {
      this.image = new ImageData(width, height);
      this.source.width = width;
      this.source.height = height;
    }
    const rgba = this.image.data;
    for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
      rgba[j] = rgb[i];
      rgba[j + 1] = rgb[i + 1];
      rgba[j + 2] = rgb[i + 2];
      rgba[j + 3] = 255;
    }
    this.source.getContext('2d').putImageData(this.image, 0, 0);
    this.draw();
  }

  draw() {
    if (this.image === null) return;
    const { width, height } = this.image;
    const across = Math.max(1, Math.ceil(this.canvas.width / width));
    const down = Math.max(1, Math.ceil(this.canvas.height / height));
    if (this.enlarged.width !== width * across || this.enlarged.height !== height * down) {
      this.enlarged.width = width * across;
      this.enlarged.height = height * down;
    }
    const enlarged = this.enlarged.getContext('2d', { alpha: false });
    enlarged.imageSmoothingEnabled = false;
    enlarged.drawImage(this.source, 0, 0, this.enlarged.width, this.enlarged.height);
    this.context.imageSmoothingEnabled = true;
    this.context.imageSmoothingQuality = 'low';  // bilinear, as the window's last step
    this.context.drawImage(this.enlarged, 0, 0, this.canvas.width, this.canvas.height);
  }
}

// Keys without a character, as their scan codes.
const scanCodes = {
  ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79, PageUp: 73, PageDown: 81,
  Insert: 82, Delete: 83, F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
};
// Keys with a control character.
const controlCodes = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };

// The song's output in the page: blocks from the show go to the worklet; what it has played is known from
// its reports, carried forward on the audio clock between them.
class SongOutput {
  constructor(context, node) {
    this.context = context;
    this.node = node;
    this.rate = context.sampleRate;
    this.posted = 0;      // frames handed to the worklet
    this.played = 0;      // frames played at the last report
    this.reportTime = context.currentTime;  // the audio clock at the last report, in seconds
    node.port.onmessage = (event) => {
      this.played = event.data.played;
      this.reportTime = event.data.time;
    };
  }

  // Frames played by now (never more than were handed over).
  playedNow() {
    const since = Math.max(0, this.context.currentTime - this.reportTime);
    return Math.min(this.posted, this.played + Math.floor(since * this.rate));
  }

  buffered() {
    return this.posted - this.playedNow();
  }

  // Frames handed over and not heard yet: the worklet's queue and the output's latency.
  queued() {
    const latency = this.context.outputLatency || this.context.baseLatency || 0;
    return this.buffered() + Math.round(latency * this.rate);
  }

  // Frames heard by now, for the page's tests.
  heard() {
    return this.posted - this.queued();
  }

  push(samples) {
    const block = new Float32Array(samples.length);
    for (let i = 0; i < samples.length; ++i) block[i] = samples[i] / 32768;
    this.node.port.postMessage(block, [block.buffer]);
    this.posted += samples.length;
  }

  stop() {
    this.node.port.postMessage('stop');
  }
}

// Starts the sound output at the show's mixing rate; null when the browser has none or will not start it.
async function startSound(rate) {
  if (typeof AudioContext !== 'function') return null;
  try {
    const context = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
    const resumed = context.resume();
    await context.audioWorklet.addModule('song-worklet.js');
    const node = new AudioWorkletNode(context, 'korvex-song', { numberOfInputs: 0, outputChannelCount: [2] });
    node.connect(context.destination);
    await Promise.race([resumed, new Promise((r) => setTimeout(r, 1000))]);
    if (context.state !== 'running') {
      context.close();
      return null;
    }
    return new SongOutput(context, node);
  } catch (error) {
    console.warn(`no sound: ${error.message ?? error}`);
    return null;
  }
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.getElementById('stage').requestFullscreen().catch(() => {});
}

// The player: the start screen, then the show in real time.
async function runPlayer(wantTrace) {
  const screen = new SharpCanvas(document.getElementById('screen'));
  const start = document.getElementById('start');
  screen.fit();
  window.addEventListener('resize', () => screen.fit());
  document.addEventListener('fullscreenchange', () => screen.fit());
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  let showEnded = false;
  let korvex = null;
  // Shows the newest picture when there is one since the last call.
  const present = () => {
    const at = korvex._webTakePicture();
    if (at === 0) return;
    const width = korvex._webPictureWidth();
    const height = korvex._webPictureHeight();
    screen.show(korvex.HEAPU8.subarray(at, at + width * height * 3), width, height);
  };
  korvex = await loadShow({
    onShowEnd: () => {
      showEnded = true;
      present();  // the last screen stays
      statusLine.textContent = 'the end';
      if (wantTrace) {
        const trace = document.getElementById('trace');
        trace.textContent = korvex.FS.readFile('/trace.jsonl', { encoding: 'utf8' });
        trace.hidden = false;
      }
    },
  });
  statusLine.textContent = '';
  start.hidden = false;
  start.focus();
  document.body.setAttribute('data-start-screen-ms', String(Math.round(performance.now())));

  let playing = false;  // the start screen has been answered
  let running = false;  // the show runs and takes keys
  const begin = async () => {
    if (playing) return;
    playing = true;
    start.hidden = true;
    // The show mixes at 44100 samples a second (its set-up menu's default).
    korvex.pageAudio = await startSound(44100);
    window.korvexPage = { korvex, sound: korvex.pageAudio };
    statusLine.textContent = korvex.pageAudio ? '' : 'no sound: the song runs silently';
    korvex.callMain(['play', ...(korvex.pageAudio ? ['sound'] : []), ...(wantTrace ? ['trace'] : [])]);
    running = true;
    const frame = () => {
      if (showEnded) return;
      present();
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  };
  start.addEventListener('click', begin);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.ctrlKey || event.metaKey) return;  // the browser's own shortcuts
    if (!running) {
      if (event.key.length === 1 || event.key in controlCodes) {
        event.preventDefault();
        begin();
      }
      return;
    }
    let code = controlCodes[event.key];
    if (code === undefined && event.key.length === 1 && event.key.charCodeAt(0) < 128) code = event.key.charCodeAt(0);
    const scan = scanCodes[event.key];
    if (code === undefined && scan === undefined) return;
    event.preventDefault();
    if (event.repeat || showEnded) return;  // a held key is one press
    if (code !== undefined) korvex._webKey(code);
    else korvex._webKeyExtended(scan);
  });
}

async function main() {
  const checking = query.has('shots');
  try {
    if (checking) await runCheck(query.get('shots'), query.get('trace') === '1');
    else await runPlayer(query.get('trace') === '1');
  } catch (error) {
    const message = `the show could not start: ${error.message ?? error}`;
    statusLine.textContent = message;
    console.error(error);
    if (checking) {
      // The check ends here too, so that whoever waits for it learns why.
      const shots = document.getElementById('shots');
      shots.textContent = `${message}\n`;
      shots.setAttribute('data-status', '1');
      shots.setAttribute('data-done', '');
    }
  }
}

main();
