// The AudioWorklet that plays the song: the show's thread sends blocks of mono samples, this plays them in
// order on every output channel (silence when none is waiting) and reports the frames played, with the
// audio clock's time at which the last of them ends.
class SongPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];  // Float32Arrays waiting, oldest first
    this.offset = 0;   // frames of blocks[0] already played
    this.played = 0;   // frames played since the start
    this.quanta = 0;   // render quanta since the start
    this.port.onmessage = (event) => {
      if (event.data === 'stop') this.blocks = [];
      else this.blocks.push(event.data);
    };
  }

  process(inputs, outputs) {
    const channels = outputs[0];
    const first = channels[0];
    let filled = 0;
    while (filled < first.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      const n = Math.min(first.length - filled, block.length - this.offset);
      first.set(block.subarray(this.offset, this.offset + n), filled);
      filled += n;
      this.offset += n;
      if (this.offset === block.length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    first.fill(0, filled);
    for (let c = 1; c < channels.length; ++c) channels[c].set(first);
    this.played += filled;
    // Every 8 quanta (23 ms at 44100 Hz) is often enough: the page interpolates on the audio clock between.
    if (++this.quanta % 8 === 0) {
      this.port.postMessage({ played: this.played, time: currentTime + first.length / sampleRate });
    }
    return true;
  }
}

registerProcessor('korvex-song', SongPlayer);
