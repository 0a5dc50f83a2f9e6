"""A worker process of kestrix.batch's local pool: python -m kestrix._worker.

It reads tasks from standard input and writes their answers to the
descriptor that was its standard output, each a length-prefixed pickle; its
own prints (and the plug-in's) go to standard error. It loads its own
plug-in with its first task and runs one task at a time until its input
ends.
"""

import os
import signal
import sys
from multiprocessing.connection import Connection

import cloudpickle

from . import batch


def main():
    # Ctrl-C is the parent's to handle: it stops the pool itself.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    answers = Connection(os.dup(1), readable=False)
    os.dup2(2, 1)
    sys.stdout = sys.stderr
    tasks = Connection(os.dup(0), writable=False)
    while True:
        try:
            task = tasks.recv_bytes()
        except EOFError:
            return
        try:
            answer = batch.run_task(cloudpickle.loads(task))
        except Exception as error:  # a build function or parameters this process cannot load
            answer = dict(batch.error_answer(error), worker=batch.worker_name())
        answers.send_bytes(cloudpickle.dumps(answer))


if __name__ == "__main__":
    main()
