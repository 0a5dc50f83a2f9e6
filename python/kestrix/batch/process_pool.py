"""The local engine of kestrix.batch: worker processes on this machine."""

import os
import selectors
import signal
import socket
import subprocess
import sys
import time
from multiprocessing.connection import Connection


class ProcessPool:
    """A local pool of worker processes (python -m kestrix._worker), one
    task each at a time. A worker that dies is replaced, and its task given
    once more to the new one."""

    def __init__(self, size):
        self.size = size
        self.workers = []

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        for worker in self.workers:
            worker.stop()
        self.workers = []

    def answers(self, tasks, kill_after):
        waiting = list(range(len(tasks)))[::-1]  # popped from the end: in order
        attempts = [0] * len(tasks)
        selector = selectors.DefaultSelector()
        try:
            for _ in range(min(self.size, len(tasks))):
                self.workers.append(Worker())
            idle = list(self.workers)
            while waiting or len(idle) < len(self.workers):
                while waiting and idle:
                    worker, index = idle.pop(), waiting.pop()
                    attempts[index] += 1
                    worker.start(index, tasks[index])
                    selector.register(worker.answers.fileno(), selectors.EVENT_READ, worker)
                now = time.monotonic()
                deadlines = [w.started + kill_after for w in self.workers if w.index is not None] \
                    if kill_after is not None else []
                timeout = max(0.0, min(deadlines) - now) if deadlines else None
                for key, _ in selector.select(timeout):
                    worker = key.data
                    selector.unregister(key.fd)
                    index = worker.index
                    answer = worker.answer()
                    if answer is not None:
                        idle.append(worker)
                        yield index, answer, attempts[index]
                        continue
                    fresh = self._replace(worker)
                    if attempts[index] < 2:
                        waiting.append(index)  # next, on the fresh worker
                        idle.append(fresh)
                    else:
                        idle.append(fresh)
                        yield index, _died_answer(worker), attempts[index]
                if kill_after is not None:
                    now = time.monotonic()
                    for worker in [w for w in self.workers if w.index is not None
                                   and now >= w.started + kill_after]:
                        selector.unregister(worker.answers.fileno())
                        index = worker.index
                        idle.append(self._replace(worker))
                        yield index, dict(status="time limit", worker=worker.name), attempts[index]
        finally:
            selector.close()

    def _replace(self, worker):
        worker.stop()
        fresh = Worker()
        self.workers[self.workers.index(worker)] = fresh
        return fresh


class Worker:
    """One worker process and the task it runs (index None when idle)."""

    def __init__(self):
        environment = dict(os.environ)
        environment["PYTHONPATH"] = os.pathsep.join(p for p in sys.path if p)
        self.process = subprocess.Popen([sys.executable, "-m", "kestrix._worker"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, env=environment, start_new_session=True)
        self.tasks = Connection(os.dup(self.process.stdin.fileno()), readable=False)
        self.answers = Connection(os.dup(self.process.stdout.fileno()), writable=False)
        self.process.stdin.close()
        self.process.stdout.close()
        self.name = f"{socket.gethostname()}:{self.process.pid}"
        self.index = None
        self.started = None

    def start(self, index, task):
        import cloudpickle
        self.index, self.started = index, time.monotonic()
        try:
            self.tasks.send_bytes(cloudpickle.dumps(task))
        except (BrokenPipeError, ConnectionResetError):
            pass  # it died before: its answer reads as the end of its output

    def answer(self):
        """The answer of its task, or None when the worker died first."""
        import cloudpickle
        try:
            answer = cloudpickle.loads(self.answers.recv_bytes())
        except (EOFError, OSError):
            return None
        self.index = None
        return answer

    def how_it_ended(self):
        code = self.process.wait()
        if code < 0:
            return f"signal {-code}, {signal.Signals(-code).name}"
        return f"exit status {code}"

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.tasks.close()
        self.answers.close()




def _died_answer(worker):
    return dict(status="worker died", worker=worker.name,
                message=f"the worker died ({worker.how_it_ended()}) on each of its 2 attempts")
