/**
 * The page a requester's release link opens: it trades the link's token and
 * redeem secret for short-lived download addresses and lists the files.
 * Backend messages are never shown; every failure reads the same.
 */
import { useEffect, useRef, useState } from 'react';
import { Banner } from '../../shared/ui/banner';
import { mutation, publicClient } from '../../shared/data/client';
import { filesToShow, parseReleaseReview, type ReleaseFileLink } from './release-review-reply';
import { releaseReviewLanguage, releaseReviewTexts } from './release-review-texts';
import './release-pages.css';

type ReviewState =
  | { kind: 'loading' }
  | { kind: 'error'; message: string }
  | { kind: 'done'; files: ReleaseFileLink[] };

async function openRelease(token: string, redeemSecret: string): Promise<ReleaseFileLink[]> {
  const answer = await mutation(
    'getReleaseReview',
    publicClient(),
  )({
    op: 'view',
    token,
    redeemSecret,
  });
  const first = answer.errors?.[0];
  if (first) throw new Error(typeof first.message === 'string' ? first.message : 'open failed');
  return filesToShow(parseReleaseReview(answer.data));
}

export default function ReleaseReviewPage({
  token,
  redeemSecret,
}: {
  token: string;
  redeemSecret: string;
}) {
  const language = releaseReviewLanguage(window.location.search);
  const texts = releaseReviewTexts(language);
  const [state, setState] = useState<ReviewState>(() =>
    token && redeemSecret ? { kind: 'loading' } : { kind: 'error', message: texts.noLink },
  );
  const started = useRef(false);
  const result = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (started.current || !token || !redeemSecret) return;
    started.current = true; // once per page, even when rendered twice
    let live = true;
    openRelease(token, redeemSecret).then(
      (files) => {
        if (live) setState({ kind: 'done', files });
      },
      () => {
        if (live) setState({ kind: 'error', message: texts.unavailable });
      },
    );
    return () => {
      live = false;
      started.current = false;
    };
  }, [token, redeemSecret, texts.unavailable]);

  useEffect(() => {
    if (state.kind !== 'loading') result.current?.focus();
  }, [state.kind]);

  return (
    <div className="release-page" lang={language === 'es' ? 'es' : 'en'}>
      <header className="release-page-masthead">
        <p className="release-page-kicker">{texts.kicker}</p>
        <h1>{texts.productLine}</h1>
        <p className="release-page-lede">{texts.intro}</p>
      </header>
      <main className="release-page-body">
        {state.kind === 'loading' ? (
          <p role="status" aria-busy="true">
            {texts.loading}
          </p>
        ) : (
          <div ref={result} tabIndex={-1} className="release-page-result">
            {state.kind === 'error' ? (
              <Banner tone="over">{state.message}</Banner>
            ) : (
              <section className="card card-pad" aria-labelledby="release-ready-h">
                <h2 id="release-ready-h">{texts.readyHeading}</h2>
                {state.files.length === 0 ? (
                  <p>{texts.unavailable}</p>
                ) : (
                  <>
                    <p>{texts.readyBody}</p>
                    <ul className="release-page-files">
                      {state.files.map((file) => (
                        <li key={file.fileId}>
                          {file.external ? (
                            <>
                              <a href={file.url} target="_blank" rel="noopener noreferrer">
                                {file.name}
                              </a>{' '}
                              <span className="pill">{texts.externalLabel}</span>{' '}
                              <span className="release-page-note">{texts.externalNote}</span>
                            </>
                          ) : (
                            <a href={file.url} download={file.name}>
                              {file.name}
                            </a>
                          )}
                        </li>
                      ))}
                    </ul>
                  </>
                )}
              </section>
            )}
          </div>
        )}
      </main>
    </div>
  );
}
