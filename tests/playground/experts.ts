// The experts of scripts/run: two that the server recommends, and one that a friend has shared.
import { expertPackage } from '../stand-ins/account/experts.ts';
import type { AccountServer } from '../stand-ins/account/server.ts';
import { png } from '../stand-ins/lib/png.ts';

const RECOMMENDED = [
  {
    slug: 'sales',
    name: '阿数',
    title: '销售数据分析',
    summary: '从销售表里看出趋势',
    triggers: ['销售', '环比'],
  },
  {
    slug: 'slides',
    name: '小演',
    title: '做演示文稿',
    summary: '把材料做成幻灯片',
    triggers: ['PPT', '幻灯片'],
  },
];

const SHARED = {
  slug: 'invoices',
  name: '老钱',
  title: '整理发票',
  summary: '把一堆发票按月份和类别整理成报销表',
  triggers: ['发票', '报销'],
  avatar_b64: png().toString('base64'),
};

/** Answers the friend's share code. */
export function setUpExperts(server: AccountServer) {
  const { add, issueCode } = server.experts;
  const friend = server.addUser({ name: '小林' });
  for (const expert of RECOMMENDED) add(friend, expertPackage(expert), { recommended: true });
  const { code } = issueCode(add(friend, expertPackage(SHARED)));
  console.log(`A friend has shared an expert; import it with the code ${code}.`);
  return code;
}
