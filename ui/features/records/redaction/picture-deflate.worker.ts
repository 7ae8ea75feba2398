/// <reference lib="webworker" />
/** The worker that deflates page pictures for a blacked-out PDF. */
import { answerJob, type DeflateJob } from './picture-deflate-worker';

self.onmessage = (event: MessageEvent<DeflateJob>) => {
  const answer = answerJob(event.data);
  const transfer = 'picture' in answer ? [answer.picture.data.buffer] : [];
  self.postMessage(answer, { transfer });
};
