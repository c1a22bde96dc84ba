// The transport of one view: steps, first and last, a frame to go to, and paced play. The
// control itself only plays a buffer whole at its rate or moves one frame per paint; slow
// play, pause and loop are the page pacing dalPlay steps, one paint per frame. A play of the
// whole buffer leaves the control's position at frame 0 with frame 24 on screen: the
// transport moves from the frame on screen, so its steps and plays go on from what is seen.
export const FRAME_COUNT = 25;
const LAST_FRAME = FRAME_COUNT - 1;
// dalPlay's `how`: one frame on, one back, the last frame, the first frame.
export const How = Object.freeze({ next: 1, previous: -1, last: 100, first: -100 });
// Frames per second of each sequence's buffer.
const RATES = Object.freeze({ 1: 25, 2: 15, 3: 30 });
export const DEFAULT_RATE = 25;

export function frameRate(sequence) {
  return RATES[sequence] ?? DEFAULT_RATE;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, Math.max(0, ms)));

// Resolves when the replay of the next paint of `element` has ended.
function nextPaint(element) {
  return new Promise((resolve) => {
    element.addEventListener('play', () => element.addEventListener('ended', resolve, { once: true }), {
      once: true,
    });
  });
}

export class Transport {
  #element;
  #buffer;
  #call;
  #queue = Promise.resolve();
  #playToken = 0;
  #wanted = null;  // the frame the last goTo asked for, while it is on its way
  #shown = null;  // the frame of this buffer on screen, null before one was shown
  onPlayingChange = () => {};

  // `call(element, name, ...args)` makes (and shows) one call on the element.
  constructor(element, buffer, call) {
    this.#element = element;
    this.#buffer = buffer;
    this.#call = call;
    element.addEventListener('timeupdate', (event) => {
      if (event.detail.buffer === buffer) this.#shown = event.detail.frame;
    });
  }

  get element() {
    return this.#element;
  }

  get buffer() {
    return this.#buffer;
  }

  get position() {
    return this.#element.playPositions[this.#buffer];
  }

  get playing() {
    return this.#playToken % 2 === 1;
  }

  // One dalPlay and the paint it asks for; resolves when that paint's replay has ended.
  async stepNow(how) {
    const painted = nextPaint(this.#element);
    this.#call(this.#element, 'dalPlay', this.#buffer, how);
    await painted;
  }

  // One frame on (or back, for How.previous) from the frame on screen.
  async #stepFromShown(how) {
    if (this.#shown === null) await this.stepNow(how);
    else await this.#show((this.#shown + how + FRAME_COUNT) % FRAME_COUNT);
  }

  // Paints until `frame` is on screen and is the control's position.
  async #show(frame) {
    while (this.position !== frame || this.#shown !== frame) await this.stepNow(this.#moveTowards(frame));
  }

  // Steps wait for each other, so each paint shows the frame its call asked for.
  step(how) {
    this.pause();
    const relative = how === How.next || how === How.previous;
    this.#queue = this.#queue.then(() => (relative ? this.#stepFromShown(how) : this.stepNow(how)));
    return this.#queue;
  }

  // Moves to `frame` by the fewest calls: steps from here, or first/last and steps from there.
  // A later goTo replaces an earlier one still on its way (a dragged slider).
  goTo(frame) {
    this.pause();
    const pending = this.#wanted !== null;
    this.#wanted = frame;
    if (!pending) {
      this.#queue = this.#queue.then(async () => {
        while (this.#wanted !== null && (this.#wanted !== this.position || this.#wanted !== this.#shown)) {
          await this.stepNow(this.#moveTowards(this.#wanted));
        }
        this.#wanted = null;
      });
    }
    return this.#queue;
  }

  #moveTowards(frame) {
    const here = this.position;
    // At `frame` with another frame on screen (after a play of the whole buffer).
    if (here === frame) return frame < FRAME_COUNT / 2 ? How.first : How.last;
    const forward = (frame - here + FRAME_COUNT) % FRAME_COUNT;
    const backward = FRAME_COUNT - forward;
    // From the first frame `frame` steps remain, from the last LAST_FRAME - frame.
    const viaFirst = 1 + frame;
    const viaLast = 1 + LAST_FRAME - frame;
    const best = Math.min(forward, backward, viaFirst, viaLast);
    if (best === forward) return How.next;
    if (best === backward) return How.previous;
    return best === viaFirst ? How.first : How.last;
  }

  // Sends `text` (a mode request for this buffer) and shows `frame` again once the mode has
  // run: the paint that runs the mode moves one frame back (or to the first or last frame),
  // and one step returns. Two paints, no play-all.
  rerun(text, frame) {
    this.pause();
    this.#queue = this.#queue.then(async () => {
      const here = this.position;
      let how = How.previous;
      if (frame === 0) how = How.first;
      else if (frame === LAST_FRAME) how = How.last;
      else if (here !== frame) how = frame < FRAME_COUNT / 2 ? How.first : How.last;
      const painted = nextPaint(this.#element);
      this.#call(this.#element, 'kovCommand', text);
      this.#call(this.#element, 'dalPlay', this.#buffer, how);
      await painted;
      await this.#show(frame);
    });
    return this.#queue;
  }

  // Plays from the current frame, one step per 1000 / (rate × speed) ms; from the last frame
  // it starts again at the first. Without `loop` it stops on the last frame. `settings()`
  // gives { rate, speed, loop } and is read at every frame, so a change applies during play.
  play(settings) {
    this.pause();
    const token = ++this.#playToken;
    this.onPlayingChange(true);
    this.#queue = this.#queue.then(() => this.#pace(settings, () => token === this.#playToken))
      .finally(() => {
        if (token === this.#playToken) {
          this.#playToken++;
          this.onPlayingChange(false);
        }
      });
    return this.#queue;
  }

  pause() {
    if (this.playing) {
      this.#playToken++;
      this.onPlayingChange(false);
    }
  }

  // Steps on for as long as `going()` holds. Each frame is due one interval after the last one
  // was due, so a late paint delays that frame only; `settings()` as for play.
  async #pace(settings, going) {
    const interval = () => {
      const { rate, speed } = settings();
      return 1000 / (rate * speed);
    };
    let due = performance.now() + interval();
    for (;;) {
      await sleep(due - performance.now());
      if (!going()) return;
      await this.#stepFromShown(How.next);
      if (!settings().loop && this.position === LAST_FRAME) return;
      due = Math.max(due + interval(), performance.now());
    }
  }
}
