// Replays a paint's display list with its recorded timing. Commands with the same time form
// one step; each step runs at an absolute deadline (start + time) on performance.now(), so
// timer lateness never accumulates over the frames. While the page is hidden the replay
// pauses, and the deadlines move by the time spent hidden.
export class Replay {
  #steps;
  #runStep;
  #onEnd;
  #next = 0;
  #start = 0;
  #timer = 0;
  #hiddenAt = -1;
  #onVisibility = () => this.#visibilityChanged();

  // runStep(commands) draws one step; onEnd() follows the last step (not after stop()).
  constructor(commands, runStep, onEnd) {
    this.#steps = [];
    for (const command of commands) {
      const last = this.#steps.at(-1);
      if (last && last.time === command.time) last.commands.push(command);
      else this.#steps.push({ time: command.time, commands: [command] });
    }
    this.#runStep = runStep;
    this.#onEnd = onEnd;
  }

  start() {
    this.#start = performance.now();
    document.addEventListener('visibilitychange', this.#onVisibility);
    if (document.hidden) this.#hiddenAt = this.#start;
    else this.#advance();
  }

  stop() {
    clearTimeout(this.#timer);
    document.removeEventListener('visibilitychange', this.#onVisibility);
    this.#next = this.#steps.length + 1;
  }

  // Runs every step whose deadline has passed, then sleeps until the next deadline.
  #advance() {
    this.#timer = 0;
    while (this.#next < this.#steps.length) {
      const step = this.#steps[this.#next];
      const wait = this.#start + step.time - performance.now();
      if (wait > 0) {
        this.#timer = setTimeout(() => this.#advance(), wait);
        return;
      }
      this.#next++;
      this.#runStep(step.commands);
    }
    if (this.#next === this.#steps.length) {
      this.stop();
      this.#onEnd();
    }
  }

  #visibilityChanged() {
    if (document.hidden) {
      clearTimeout(this.#timer);
      this.#hiddenAt = performance.now();
    } else if (this.#hiddenAt >= 0) {
      this.#start += performance.now() - this.#hiddenAt;
      this.#hiddenAt = -1;
      this.#advance();
    }
  }
}
